#include "asset_scheme.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "app_state.hpp"

namespace webshell::detail {
namespace {

constexpr std::string_view asset_host = "localhost";

void finish_with(WebKitURISchemeRequest* request, GBytes* body, int status, const char* reason,
                 std::string_view content_type) {
  GObjectPtr<GInputStream> stream =
      GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body));
  GObjectPtr<WebKitURISchemeResponse> response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(body))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  const std::string type(content_type);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // fetch() reads the type from the headers.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes it
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void not_found(WebKitURISchemeRequest* request) {
  static constexpr char text[] = "not found";
  GBytesPtr body(g_bytes_new_static(text, sizeof text - 1));
  finish_with(request, body.get(), 404, "Not Found", "text/plain");
}

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  const auto app = static_cast<std::weak_ptr<AppState>*>(data)->lock();
  if (!app || !app->context.assets) return not_found(request);
  // Only the shell's own host: every asset page shares one origin.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_ENCODED_PATH, nullptr) : nullptr;
  if (parsed == nullptr) return not_found(request);
  const char* host = g_uri_get_host(parsed);
  const bool own_host = host != nullptr && asset_host == host;
  GCharPtr path(g_uri_unescape_string(g_uri_get_path(parsed), nullptr));
  g_uri_unref(parsed);
  if (!own_host || !path || path.get()[0] != '/') return not_found(request);
  std::string asset_path = path.get();
  if (asset_path.back() == '/') asset_path += "index.html";
  auto bytes = app->context.assets->lookup(asset_path);
  if (!bytes) return not_found(request);
  auto* owned = new std::vector<std::uint8_t>(std::move(*bytes));
  GBytesPtr body(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                            destroy_user_data<std::vector<std::uint8_t>>, owned));
  finish_with(request, body.get(), 200, "OK", mime_type_for(asset_path));
}

}  // namespace

std::string asset_url(std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return std::string(asset_scheme) + "://" + std::string(asset_host) + "/" + std::string(path);
}

bool is_asset_url(std::string_view url) {
  return url.size() > asset_scheme.size() && url.substr(0, asset_scheme.size()) == asset_scheme &&
         url[asset_scheme.size()] == ':';
}

void register_asset_scheme(WebKitWebContext* context, const std::shared_ptr<AppState>& app) {
  const std::string scheme(asset_scheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset,
                                         to_user_data(std::weak_ptr<AppState>(app)),
                                         destroy_user_data<std::weak_ptr<AppState>>);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Secure, so asset pages are secure contexts; open to fetch() from its own
  // pages; display-isolated, so pages of other schemes can neither show nor
  // open them: a local page is trusted with more commands. ("Local" would
  // isolate it as well, but also closes fetch() to its own pages.)
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_display_isolated(security, scheme.c_str());
}

}  // namespace webshell::detail
