// Each time-out of the configured client ends the call: before the reply
// head (8 s), while the body stalls (8 s from the start of the read), and
// while the connection is not accepted (4 s). Each call must end with the
// right failure within bounds around its time-out: loose enough for a busy
// machine, tight enough that a time-out of 30 s, or none, fails.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "signin/net/service_calls.hpp"
#include "support/test_service.hpp"

namespace signin {
namespace {

using nlohmann::json;
using testing::TestService;

TestService& service() {
  static TestService* s = new TestService();
  return *s;
}

struct Timed {
  int outcome;
  double seconds;
};

Timed ticket_call(const HttpClient& client) {
  const auto start = std::chrono::steady_clock::now();
  const auto r = sso_request_ticket(client, "a");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {r ? -1 : static_cast<int>(r.error()), seconds};
}

TEST(Timeouts, StalledRepliesEndTheCall) {
  ASSERT_TRUE(service().running());
  auto client = signin_http_client(service().client_options());
  struct Case {
    std::string name;
    json behaviour;
    NetErrorKind expected;
    double at_least, at_most;  // seconds
  } cases[] = {
      {"reply head never comes",
       {{"status", 200}, {"delay_head", "forever"}},
       NetErrorKind::Unavailable,
       7.5,
       12},
      {"body stalls after the head",
       {{"status", 200}, {"stall_after_head", "forever"}, {"body", "{}"}},
       NetErrorKind::BadReply,
       7.5,
       12},
      // A failure status is judged without its body.
      {"refusal whose body stalls",
       {{"status", 401}, {"stall_after_head", "forever"}, {"body", "{}"}},
       NetErrorKind::Refused,
       0,
       3},
  };
  for (Case& c : cases) {
    c.behaviour["path"] = "/api/sso/ticket";
    service().route(c.behaviour);
    const Timed t = ticket_call(*client);
    EXPECT_EQ(t.outcome, static_cast<int>(c.expected)) << c.name;
    EXPECT_GE(t.seconds, c.at_least) << c.name;
    EXPECT_LE(t.seconds, c.at_most) << c.name;
  }
}

TEST(Timeouts, ConnectionThatIsNeverAcceptedEndsTheCall) {
  // A listening socket whose accept queue is full: the kernel drops further
  // connection requests, so a connect waits until its own time-out.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers.push_back(s);
  }

  HttpClientOptions options;
  options.connect_to = {"app.pelko.ir:443:127.0.0.1:" + std::to_string(ntohs(addr.sin_port))};
  auto client = signin_http_client(options);
  const Timed t = ticket_call(*client);
  EXPECT_EQ(t.outcome, static_cast<int>(NetErrorKind::Unavailable));
  EXPECT_GE(t.seconds, 3.5);
  EXPECT_LE(t.seconds, 7.0);
  for (int s : fillers) ::close(s);
  ::close(listener);
}

}  // namespace
}  // namespace signin
