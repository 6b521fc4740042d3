#include "signin/net/json_reply.hpp"

#include "signin/json_bytes.hpp"

namespace signin {

std::optional<nlohmann::json> parse_json_text(std::string_view text) {
  using json = nlohmann::json;
  if (!plain_json_bytes(text)) return std::nullopt;
  bool too_deep = false;
  // `depth` counts the containers already open around the one starting.
  const json::parser_callback_t limit_depth = [&too_deep](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      too_deep = true;
    }
    return !too_deep;
  };
  json value = json::parse(text.begin(), text.end(), limit_depth, /*allow_exceptions=*/false);
  if (too_deep || value.is_discarded()) return std::nullopt;
  return value;
}

Result<nlohmann::json, NetErrorKind> read_json_reply(const HttpResponse& response) {
  if (response.status == 401 || response.status == 403) return NetErrorKind::Refused;
  if (response.status < 200 || response.status > 299) return NetErrorKind::Unavailable;
  if (!response.body_complete) return NetErrorKind::BadReply;
  std::optional<nlohmann::json> value = parse_json_text(response.body);
  if (!value) return NetErrorKind::BadReply;
  return std::move(*value);
}

}  // namespace signin
