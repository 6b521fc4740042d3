#include "platform/weberror/web_error_status.hpp"

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <memory>

#include <gtest/gtest.h>

namespace {

using platform::weberror::tls_web_error_status;
using platform::weberror::web_error_status;

TEST(WebErrorStatus, MapsLoadErrorsToWebView2Numbers) {
  struct Case {
    const char* name;
    GQuark domain;
    int code;
    bool replaced;
    int expected;
  };
  const Case cases[] = {
      {"DNS name not found", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, false, 13},
      {"DNS temporary failure", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, false, 13},
      {"connection refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, false, 12},
      {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, false, 7},
      {"host unreachable", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, false, 6},
      {"network unreachable", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, false, 11},
      {"connection reset", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, false, 10},
      {"proxy needs a login", G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, false, 18},
      {"proxy failed", G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, false, 12},
      {"GIO cancelled", G_IO_ERROR, G_IO_ERROR_CANCELLED, false, 14},
      {"other GIO error", G_IO_ERROR, G_IO_ERROR_FAILED, false, 0},
      {"load replaced or stopped", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, false, 14},
      {"load replaced, flagged", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, true, 14},
      {"transport", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, false, 12},
      {"policy change, proxy refused the tunnel", WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, false, 12},
      {"policy change, replaced by another load", WEBKIT_POLICY_ERROR,
       WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, true, 14},
      {"the flag changes nothing else", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, true, 12},
      {"download instead of a page", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, false,
       9},
      {"scheme the engine does not show", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, false,
       14},
      {"restricted port", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, false, 0},
      {"media handled by a new load", WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, false, 14},
      {"bad certificate after the TLS signal", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, false, 5},
      {"client certificate required", G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED, false, 3},
      {"not TLS", G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, false, 8},
      {"too many redirects", SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, false, 15},
      {"unparsable response", SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_PARSING, false, 8},
      {"unknown domain", g_quark_from_static_string("pelko-test-error"), 1, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web_error_status(c.domain, c.code, c.replaced), c.expected) << c.name;
    std::unique_ptr<GError, decltype(&g_error_free)> error(g_error_new_literal(c.domain, c.code, c.name),
                                                           &g_error_free);
    EXPECT_EQ(web_error_status(error.get(), c.replaced), c.expected) << c.name << " as a GError";
  }
  EXPECT_EQ(web_error_status(nullptr, false), 0);
}

TEST(WebErrorStatus, MapsCertificateFlags) {
  struct Case {
    const char* name;
    unsigned flags;
    int expected;
  };
  const Case cases[] = {
      {"bad identity", G_TLS_CERTIFICATE_BAD_IDENTITY, 1},
      {"expired", G_TLS_CERTIFICATE_EXPIRED, 2},
      {"revoked", G_TLS_CERTIFICATE_REVOKED, 4},
      {"unknown authority", G_TLS_CERTIFICATE_UNKNOWN_CA, 5},
      {"not yet valid", G_TLS_CERTIFICATE_NOT_ACTIVATED, 5},
      {"insecure", G_TLS_CERTIFICATE_INSECURE, 5},
      {"generic", G_TLS_CERTIFICATE_GENERIC_ERROR, 5},
      {"no flag", 0, 5},
      {"self-signed for another host", G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY, 5},
      {"wrong host and expired", G_TLS_CERTIFICATE_BAD_IDENTITY | G_TLS_CERTIFICATE_EXPIRED, 1},
      {"revoked beats the rest", G_TLS_CERTIFICATE_REVOKED | G_TLS_CERTIFICATE_BAD_IDENTITY, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tls_web_error_status(static_cast<GTlsCertificateFlags>(c.flags)), c.expected) << c.name;
  }
}

// A real refused connection on loopback, as GIO reports it.
TEST(WebErrorStatus, RefusedLoopbackConnectionIsCannotConnect) {
  // Take a free port, then close it so nothing listens there.
  GError* raw = nullptr;
  std::unique_ptr<GSocket, decltype(&g_object_unref)> socket(
      g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &raw), &g_object_unref);
  ASSERT_NE(socket, nullptr) << raw->message;
  std::unique_ptr<GInetAddress, decltype(&g_object_unref)> loopback(
      g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4), &g_object_unref);
  std::unique_ptr<GSocketAddress, decltype(&g_object_unref)> any_port(
      g_inet_socket_address_new(loopback.get(), 0), &g_object_unref);
  ASSERT_TRUE(g_socket_bind(socket.get(), any_port.get(), TRUE, &raw)) << raw->message;
  std::unique_ptr<GSocketAddress, decltype(&g_object_unref)> bound(
      g_socket_get_local_address(socket.get(), &raw), &g_object_unref);
  ASSERT_NE(bound, nullptr) << raw->message;
  const guint16 port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound.get()));
  socket.reset();

  std::unique_ptr<GSocketClient, decltype(&g_object_unref)> client(g_socket_client_new(), &g_object_unref);
  std::unique_ptr<GSocketConnection, decltype(&g_object_unref)> connection(
      g_socket_client_connect_to_host(client.get(), "127.0.0.1", port, nullptr, &raw), &g_object_unref);
  ASSERT_EQ(connection, nullptr);
  std::unique_ptr<GError, decltype(&g_error_free)> error(raw, &g_error_free);
  EXPECT_EQ(web_error_status(error.get(), false), 12) << error->message;
}

}  // namespace
