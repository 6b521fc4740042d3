#include "signin/net/service_calls.hpp"

#include <nlohmann/json.hpp>

#include "signin/net/json_reply.hpp"

namespace signin {
namespace {

using json = nlohmann::json;

// A compact object; its keys come out in byte order.
std::string body_of(const json& object) {
  return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Sends one call and reads its reply as a JSON object.
Result<json, NetErrorKind> call(const HttpClient& client, std::string_view path, const json& body,
                                std::optional<std::string_view> bearer = std::nullopt) {
  const std::optional<HttpResponse> response = client.post_json(path, body_of(body), bearer);
  if (!response) return NetErrorKind::Unavailable;
  auto value = read_json_reply(*response);
  if (!value) return value.error();
  if (!value->is_object()) return NetErrorKind::BadReply;
  return std::move(value).value();
}

const std::string* string_member(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

Result<RefreshReply, NetErrorKind> auth_refresh(const HttpClient& client, std::string_view refresh_token) {
  auto reply = call(client, "/api/auth/refresh", json{{"refreshToken", refresh_token}});
  if (!reply) return reply.error();
  const std::string* token = string_member(*reply, "token");
  const std::string* refresh = string_member(*reply, "refreshToken");
  if (!token || !refresh) return NetErrorKind::BadReply;
  return RefreshReply{*token, *refresh};
}

Result<std::string, NetErrorKind> sso_request_ticket(const HttpClient& client,
                                                     std::string_view access_token) {
  auto reply = call(client, "/api/sso/ticket", json{{"panel", "rilo-desktop"}}, access_token);
  if (!reply) return reply.error();
  const std::string* ticket = string_member(*reply, "ticket");
  if (!ticket || ticket->size() < 16) return NetErrorKind::BadReply;
  return *ticket;
}

Result<ClientSession, NetErrorKind> sso_client_session(const HttpClient& client, std::string_view ticket) {
  auto reply = call(client, "/api/sso/client-session", json{{"ticket", ticket}});
  if (!reply) return reply.error();
  const auto user = reply->find("user");
  if (user == reply->end() || !user->is_object()) return NetErrorKind::BadReply;
  const std::string* id = string_member(*user, "id");
  if (!id || id->empty()) return NetErrorKind::BadReply;
  const std::string* token = string_member(*reply, "token");
  if (!token) return NetErrorKind::BadReply;
  const std::string* refresh = string_member(*reply, "refreshToken");
  if (!refresh) return NetErrorKind::BadReply;
  return ClientSession{*id, *token, *refresh};
}

void auth_logout(const HttpClient& client, std::string_view refresh_token) {
  (void)client.post_json("/api/auth/logout",
                         body_of(json{{"everywhere", true}, {"refreshToken", refresh_token}}));
}

}  // namespace signin
