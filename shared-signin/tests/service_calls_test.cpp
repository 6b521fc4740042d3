// The service calls against the real local HTTPS test service, reached under
// the service's real host name with the test CA.
#include "signin/net/service_calls.hpp"

#include <gtest/gtest.h>

#include <string>

#include "signin/net/json_reply.hpp"
#include "support/test_service.hpp"

namespace signin {
namespace {

using nlohmann::json;
using testing::has_header;
using testing::header_of;
using testing::TestService;

const std::string kTicket = "ticket-0123456789";  // 17 bytes

// One service, started on first use, serves the tests of this process, so routes and recorded
// requests would carry over without the reset in SetUp.
TestService& service() {
  static TestService* s = new TestService();  // lives until the process ends
  return *s;
}

// Fixture that gives each test a freshly reset service and a client built from that service's
// options. A test sets a route with reply or reply_text, makes the call, and then checks the
// result or the requests the service has recorded.
class ServiceCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(service().running());
    service().reset();
    client = signin_http_client(service().client_options());
    ASSERT_TRUE(client);
  }
  void reply(const std::string& path, int status, const json& body) {
    service().route({{"path", path}, {"status", status}, {"json", body}});
  }
  // Sends the body as raw text, for replies that are broken JSON, empty, or need exact bytes
  // around the value.
  void reply_text(const std::string& path, int status, const std::string& body) {
    service().route({{"path", path}, {"status", status}, {"body", body}});
  }
  std::shared_ptr<const HttpClient> client;
};

// The net error of a result, or -1 for success.
template <class R>
int outcome(const R& r) {
  // Folding success and error into one int lets a case table hold both in a single column. It
  // relies on no error kind having the value -1.
  return r ? -1 : static_cast<int>(r.error());
}
constexpr int kOk = -1;
constexpr int kRefused = static_cast<int>(NetErrorKind::Refused);
constexpr int kUnavailable = static_cast<int>(NetErrorKind::Unavailable);
constexpr int kBadReply = static_cast<int>(NetErrorKind::BadReply);

TEST_F(ServiceCallsTest, EachCallSendsItsExactRequest) {
  reply("/api/auth/refresh", 200, {{"token", "access-1"}, {"refreshToken", "refresh-2"}});
  reply("/api/sso/ticket", 200, {{"ticket", kTicket}});
  reply("/api/sso/client-session", 200,
        {{"user", {{"id", "u-1"}}}, {"token", "tok"}, {"refreshToken", "rt"}});
  reply("/api/auth/logout", 200, json::object());

  // The blanks at both ends and the characters "/+=" must reach the request body unchanged, as
  // neither trimming nor URL encoding applies there. The leading blank in the session ticket below
  // checks the same.
  const auto refreshed = auth_refresh(*client, " refresh/1+= ");
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(refreshed->token, "access-1");
  EXPECT_EQ(refreshed->refresh_token, "refresh-2");
  const auto ticket = sso_request_ticket(*client, "access.token-1");
  ASSERT_TRUE(ticket);
  EXPECT_EQ(*ticket, kTicket);
  const auto session = sso_client_session(*client, " " + kTicket);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->user_id, "u-1");
  EXPECT_EQ(session->token, "tok");
  EXPECT_EQ(session->refresh_token, "rt");
  auth_logout(*client, "refresh-9");

  // Rows stand in the order of the calls, since they are matched to the requests by index. Bodies
  // are compared as text, so the order of keys and the lack of spaces count as well: "everywhere"
  // comes before "refreshToken". Only the ticket request carries a bearer token.
  struct Expected {
    std::string path, body, authorization;
  } expected[] = {
      {"/api/auth/refresh", R"({"refreshToken":" refresh/1+= "})", ""},
      {"/api/sso/ticket", R"({"panel":"rilo-desktop"})", "Bearer access.token-1"},
      {"/api/sso/client-session", R"({"ticket":" ticket-0123456789"})", ""},
      {"/api/auth/logout", R"({"everywhere":true,"refreshToken":"refresh-9"})", ""},
  };
  const json requests = service().requests();
  // An ASSERT, because with fewer requests than rows the loop would index past the end of the
  // list.
  ASSERT_EQ(requests.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const json& r = requests[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r["method"], "POST") << e.path;
    EXPECT_EQ(r["path"], e.path);
    EXPECT_EQ(r["host"], "app.pelko.ir") << e.path;
    EXPECT_EQ(r["tls"], true) << e.path;
    EXPECT_EQ(r["body"], e.body) << e.path;
    EXPECT_EQ(header_of(r, "Content-Type"), "application/json") << e.path;
    EXPECT_EQ(header_of(r, "User-Agent"), "PelkoDesktop-Signin/0.1.0") << e.path;
    EXPECT_EQ(header_of(r, "Authorization"), e.authorization) << e.path;
    // An Expect header would ask the service for an interim answer before the body is sent.
    EXPECT_FALSE(has_header(r, "Expect")) << e.path;
  }
}

TEST_F(ServiceCallsTest, StatusDecidesTheOutcome) {
  const std::string ticket = R"({"ticket":"ticket-0123456789"})";
  // Only a 2xx status lets the body matter. 401 and 403 are refusals and the other codes mean
  // unavailable, even when the body holds a good ticket, as the 404 and 400 rows show. The 302 row
  // names no target, so there is nothing to follow.
  struct Case {
    int status;
    std::string body;
    int expected;
  } cases[] = {
      {200, ticket, kOk},          {201, ticket, kOk},
      {299, ticket, kOk},          {200, "ok", kBadReply},
      {204, "", kBadReply},        {401, ticket, kRefused},
      {403, "", kRefused},         {404, ticket, kUnavailable},
      {500, "", kUnavailable},     {503, "not json", kUnavailable},
      {400, ticket, kUnavailable}, {302, ticket, kUnavailable},
  };
  for (const Case& c : cases) {
    // The service is not reset between cases, so the test relies on a new route taking the place
    // of the earlier one for the same path.
    reply_text("/api/sso/ticket", c.status, c.body);
    EXPECT_EQ(outcome(sso_request_ticket(*client, "a")), c.expected) << c.status << " " << c.body;
    reply_text("/api/auth/refresh", c.status, c.body);
    const int refresh_expected = c.expected == kOk ? kBadReply : c.expected;  // no token in this reply
    EXPECT_EQ(outcome(auth_refresh(*client, "r")), refresh_expected) << c.status;
    // This call shares the refresh expectation, because a reply with only a ticket lacks the user
    // and the tokens it needs.
    reply_text("/api/sso/client-session", c.status, c.body);
    EXPECT_EQ(outcome(sso_client_session(*client, kTicket)), refresh_expected) << c.status;
  }
}

TEST_F(ServiceCallsTest, RepliesLackingWhatTheCallNeedsAreBad) {
  // A ticket must be a string of at least 16 characters: 15 is too short, and a number fails
  // although it has 19 digits. A session needs a non-empty string as user id, while its two tokens
  // must be strings but may be empty. In a refresh reply the access token must be present, and a
  // refresh token that is a number is bad.
  struct Case {
    std::string path;
    json body;
    int expected;
  } cases[] = {
      {"/api/sso/ticket", {{"ticket", std::string(16, 't')}}, kOk},
      {"/api/sso/ticket", {{"ticket", std::string(15, 't')}}, kBadReply},
      {"/api/sso/ticket", {{"ticket", 1234567890123456789}}, kBadReply},
      {"/api/sso/ticket", {{"other", kTicket}}, kBadReply},
      {"/api/sso/ticket", json::array({kTicket}), kBadReply},
      {"/api/sso/ticket", kTicket, kBadReply},
      {"/api/sso/client-session", {{"user", {{"id", "u"}}}, {"token", ""}, {"refreshToken", ""}}, kOk},
      {"/api/sso/client-session", {{"user", {{"id", ""}}}, {"token", "t"}, {"refreshToken", "r"}}, kBadReply},
      {"/api/sso/client-session", {{"user", {{"id", 7}}}, {"token", "t"}, {"refreshToken", "r"}}, kBadReply},
      {"/api/sso/client-session", {{"user", "u"}, {"token", "t"}, {"refreshToken", "r"}}, kBadReply},
      {"/api/sso/client-session", {{"token", "t"}, {"refreshToken", "r"}}, kBadReply},
      {"/api/sso/client-session", {{"user", {{"id", "u"}}}, {"refreshToken", "r"}}, kBadReply},
      {"/api/sso/client-session",
       {{"user", {{"id", "u"}}}, {"token", "t"}, {"refreshToken", nullptr}},
       kBadReply},
      {"/api/auth/refresh", {{"token", "t"}, {"refreshToken", "r"}}, kOk},
      {"/api/auth/refresh", {{"refreshToken", "r"}}, kBadReply},
      {"/api/auth/refresh", {{"token", "t"}, {"refreshToken", 1}}, kBadReply},
  };
  for (const Case& c : cases) {
    reply(c.path, 200, c.body);
    // A row with a new path needs its own branch here, or no call is made and got stays 0.
    int got = 0;
    if (c.path == "/api/sso/ticket") got = outcome(sso_request_ticket(*client, "a"));
    if (c.path == "/api/sso/client-session") got = outcome(sso_client_session(*client, kTicket));
    if (c.path == "/api/auth/refresh") got = outcome(auth_refresh(*client, "r"));
    EXPECT_EQ(got, c.expected) << c.path << " " << c.body.dump();
  }
}

// depth has to be at least 2: at 1 nothing would follow "deep": and the text would not be JSON,
// and at 0 the bracket count would wrap to a huge size and std::string would throw.
std::string nested(int depth) {
  // An object holding the ticket and a value `depth` levels deep in all.
  std::string inner = std::string(depth - 1, '[') + std::string(depth - 1, ']');
  // The outer object is one level and the arrays are the others, so nested(128) has 127 brackets
  // on each side.
  return R"({"ticket":"ticket-0123456789","deep":)" + inner + "}";
}

TEST_F(ServiceCallsTest, BodyMustBeOneJsonValueOfBoundedSize) {
  const std::string ok = R"({"ticket":"ticket-0123456789"})";
  // White space around the value is allowed and anything else is not, a lone NUL included. The NUL
  // rows are built with explicit lengths so that the NUL is really sent. The text around the
  // padding is 39 bytes, so the two size rows come to 11 bytes below the cap and 39 above it.
  struct Case {
    std::string name;
    std::string body;
    int expected;
  } cases[] = {
      {"128 levels", nested(128), kOk},
      {"129 levels", nested(129), kBadReply},
      {"trailing white space", ok + " \t\r\n", kOk},
      {"leading white space", "\n " + ok, kOk},
      {"trailing text", ok + " x", kBadReply},
      {"two values", ok + ok, kBadReply},
      {"byte order mark", "\xEF\xBB\xBF" + ok, kBadReply},
      {"NUL and text after the value", ok + std::string("\0garbage", 8), kBadReply},
      {"NUL after the value", ok + std::string(1, '\0'), kBadReply},
      {"not JSON", "<html>", kBadReply},
      {"cut short", ok.substr(0, 10), kBadReply},
      {"invalid UTF-8", R"({"ticket":"ticket-0123456789\xff"})", kBadReply},
      {"just under the cap",
       R"({"ticket":"ticket-0123456789","pad":")" + std::string(kMaxReplyBody - 50, 'p') + "\"}", kOk},
      {"over the cap", R"({"ticket":"ticket-0123456789","pad":")" + std::string(kMaxReplyBody, 'p') + "\"}",
       kBadReply},
  };
  for (const Case& c : cases) {
    reply_text("/api/sso/ticket", 200, c.body);
    EXPECT_EQ(outcome(sso_request_ticket(*client, "a")), c.expected) << c.name;
  }
}

TEST(ParseJsonText, DepthLimit) {
  // Arrays and objects are held to the same limit of 128 levels. The 100000 open brackets must end
  // in an ordinary failure, not in a crash. The last two rows show that a bare number or string is
  // a whole value too.
  struct Case {
    std::string text;
    bool parses;
  } cases[] = {
      {std::string(128, '[') + std::string(128, ']'), true},
      {std::string(129, '[') + std::string(129, ']'), false},
      {[] {
         std::string s;
         for (int i = 0; i < 128; ++i) s += R"({"a":)";
         s += "1";
         for (int i = 0; i < 128; ++i) s += "}";
         return s;
       }(),
       true},
      {[] {
         std::string s;
         for (int i = 0; i < 129; ++i) s += R"({"a":)";
         s += "1";
         for (int i = 0; i < 129; ++i) s += "}";
         return s;
       }(),
       false},
      {std::string(100000, '['), false},
      {"1", true},
      {" \"x\" ", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_json_text(c.text).has_value(), c.parses) << c.text.substr(0, 40);
}

TEST_F(ServiceCallsTest, UnsendableBearerFailsWithoutARequest) {
  reply("/api/sso/ticket", 200, {{"ticket", kTicket}});
  // Each token holds a control character, and a line break in a header value would end the line
  // and begin another header. The token with a NUL is given its length of 8, or it would be cut to
  // "nul".
  const std::string tokens[] = {"line\nfeed", "carriage\rreturn", std::string("nul\0byte", 8),
                                "\r\nX-Injected: 1", "bell\x07"};
  for (const std::string& token : tokens) {
    EXPECT_EQ(outcome(sso_request_ticket(*client, token)), kUnavailable);
  }
  // A good reply is set up for the path, so the empty list shows that the call failed before
  // anything was sent, not because of an answer.
  EXPECT_TRUE(service().requests().empty());
}

TEST_F(ServiceCallsTest, RedirectsAreFollowedOnlyOverHttps) {
  const std::string port = std::to_string(service().port());
  reply("/moved/ticket", 200, {{"ticket", kTicket}});
  reply("/other-host/ticket", 200, {{"ticket", kTicket}});
  reply("/plain/ticket", 200, {{"ticket", kTicket}});
  // 307 and 308 require the method and body to be kept, so the second request must be the same
  // POST. The plain http targets have a route as well, so only the refusal to follow them explains
  // why it is not reached.
  struct Case {
    std::string name;
    int status;
    std::string location;
    int expected;
    std::string reached;  // the path the call ended on; empty for none
  } cases[] = {
      {"same host, method kept", 307, "https://app.pelko.ir/moved/ticket", kOk, "/moved/ticket"},
      {"relative", 308, "/moved/ticket", kOk, "/moved/ticket"},
      {"another host", 307, "https://www.pelko.ir/other-host/ticket", kOk, "/other-host/ticket"},
      {"plain http", 307, "http://127.0.0.1:" + port + "/plain/ticket", kUnavailable, ""},
      {"plain http, 302", 302, "http://127.0.0.1:" + port + "/plain/ticket", kUnavailable, ""},
  };
  for (const Case& c : cases) {
    // Clears the requests of the case before, since the checks below count them and read them by
    // index. The routes are set again after it.
    service().reset();
    reply("/moved/ticket", 200, {{"ticket", kTicket}});
    reply("/other-host/ticket", 200, {{"ticket", kTicket}});
    reply("/plain/ticket", 200, {{"ticket", kTicket}});
    service().route({{"path", "/api/sso/ticket"}, {"status", c.status}, {"redirect", c.location}});
    EXPECT_EQ(outcome(sso_request_ticket(*client, "secret-token")), c.expected) << c.name;
    const json requests = service().requests();
    if (c.reached.empty()) {
      // The single request is the call itself; the target of the redirect was not visited.
      EXPECT_EQ(requests.size(), 1u) << c.name << ": " << requests.dump();
      continue;
    }
    ASSERT_EQ(requests.size(), 2u) << c.name;
    const json& last = requests[1];
    EXPECT_EQ(last["path"], c.reached) << c.name;
    EXPECT_EQ(last["method"], "POST") << c.name;
    EXPECT_EQ(last["body"], R"({"panel":"rilo-desktop"})") << c.name;
    // The token goes on only to the host it was meant for.
    const bool same_host = last["host"] == "app.pelko.ir";
    EXPECT_EQ(header_of(last, "Authorization"), same_host ? "Bearer secret-token" : "") << c.name;
  }
}

TEST_F(ServiceCallsTest, EndlessRedirectsStopAfterTen) {
  service().route({{"path", "/api/sso/ticket"}, {"status", 307}, {"redirect", "/api/sso/ticket"}});
  EXPECT_EQ(outcome(sso_request_ticket(*client, "a")), kUnavailable);
  // The first request and the ten redirects followed make eleven; the eleventh answer is one more
  // redirect and ends the call.
  EXPECT_EQ(service().requests().size(), 11u);
}

TEST_F(ServiceCallsTest, NoServiceOrNoValidAddressIsUnavailable) {
  auto options = service().client_options();
  options.base_url = "not an address";
  EXPECT_EQ(outcome(auth_refresh(*signin_http_client(options), "r")), kUnavailable);
  // The port is the live one of the test service, so it is the http scheme that the call must fail
  // on.
  options.base_url = "http://127.0.0.1:" + std::to_string(service().port());
  EXPECT_EQ(outcome(auth_refresh(*signin_http_client(options), "r")), kUnavailable) << "never plain http";
  // A certificate the client does not trust.
  options = service().client_options();
  // Without the test CA the TLS handshake fails, so no HTTP request gets as far as the service's
  // list.
  options.ca_file.reset();
  EXPECT_EQ(outcome(auth_refresh(*signin_http_client(options), "r")), kUnavailable);
  // Checked before the logout below, which does send a request.
  EXPECT_TRUE(service().requests().empty());
  // Logout drops every failure.
  reply("/api/auth/logout", 500, json::object());
  auth_logout(*client, "r");
  // auth_logout returns nothing to test, so the recorded request is the evidence: it was sent
  // once, and the 500 reply led to no second try.
  EXPECT_EQ(service().requests_for("/api/auth/logout").size(), 1u);
}

TEST_F(ServiceCallsTest, FallbackClientUsesTheDefaults) {
  EXPECT_EQ(client->limits().connect_timeout, std::chrono::seconds(4));
  EXPECT_EQ(client->limits().head_timeout, std::chrono::seconds(8));
  EXPECT_EQ(client->limits().body_timeout, std::chrono::seconds(8));
  // The fallback limits differ from those of the client made in SetUp: a connect time-out of zero,
  // and 30 s where that client has 8 s.
  const HttpLimits fallback = fallback_http_limits();
  EXPECT_EQ(fallback.connect_timeout.count(), 0);
  EXPECT_EQ(fallback.head_timeout, std::chrono::seconds(30));
  EXPECT_EQ(fallback.body_timeout, std::chrono::seconds(30));

  // Created directly instead of through signin_http_client, yet with the same options, so it
  // reaches the same service.
  auto plain = HttpClient::create(fallback, service().client_options());
  ASSERT_TRUE(plain);
  reply("/api/sso/ticket", 200, {{"ticket", kTicket}});
  EXPECT_EQ(outcome(sso_request_ticket(*plain, "a")), kOk);
  const json requests = service().requests();
  ASSERT_EQ(requests.size(), 1u);
  // The User-Agent is absent on this client, while the bearer token is still there because it
  // comes with the call.
  EXPECT_FALSE(has_header(requests[0], "User-Agent"));
  EXPECT_EQ(header_of(requests[0], "Authorization"), "Bearer a");
}

}  // namespace
}  // namespace signin
