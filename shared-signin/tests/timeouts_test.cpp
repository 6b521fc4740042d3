// Each time-out of the configured client ends the call: before the reply
// head, while the body stalls, and while the connection is not accepted.
// The tests show that the call ends with the right failure; how long it took
// is printed, never asserted.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
  } cases[] = {
      {"reply head never comes", {{"status", 200}, {"delay_head", "forever"}}, NetErrorKind::Unavailable},
      {"body stalls after the head",
       {{"status", 200}, {"stall_after_head", "forever"}, {"body", "{}"}},
       NetErrorKind::BadReply},
      // A failure status is judged without its body.
      {"refusal whose body stalls",
       {{"status", 401}, {"stall_after_head", "forever"}, {"body", "{}"}},
       NetErrorKind::Refused},
  };
  for (Case& c : cases) {
    c.behaviour["path"] = "/api/sso/ticket";
    service().route(c.behaviour);
    const Timed t = ticket_call(*client);
    EXPECT_EQ(t.outcome, static_cast<int>(c.expected)) << c.name;
    std::printf("%s: ended after %.1f s\n", c.name.c_str(), t.seconds);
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
  std::printf("connection never accepted: ended after %.1f s\n", t.seconds);
  for (int s : fillers) ::close(s);
  ::close(listener);
}

}  // namespace
}  // namespace signin
