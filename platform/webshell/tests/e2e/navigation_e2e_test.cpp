// Top-level loads in a real engine: the navigation results the application
// sees, the page it shows in place of a failed one, and clearing browsing
// data before the next page.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include <atomic>
#include <future>
#include <thread>

#include "test_app.hpp"

namespace webshell::e2e {
namespace {

// A loopback port: listening (connections are taken and never answered) or
// closed again (connections are refused).
class LoopbackPort {
 public:
  explicit LoopbackPort(bool keep_listening) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (keep_listening && ::listen(fd_, 4) != 0)) {
      ADD_FAILURE() << "no loopback port";
    }
    port_ = ntohs(address.sin_port);
    if (!keep_listening) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LoopbackPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(Navigation, ResultsOfFailedReplacedAndSubstitutedLoads) {
  const LoopbackPort refused(false);
  const LoopbackPort hanging(true);
  const std::string first = "pelko-asset://localhost/start.html";
  const std::string second = first + "?second";
  std::vector<std::string> events;  // main thread only
  std::atomic<int> accepted{-1};
  std::thread server;

  const auto on_completed = [&](const Window& window, NativeWebView& view, bool ok, int status) {
    const auto url = window.url();
    events.push_back((ok ? std::string("ok") : "fail:" + std::to_string(status)) + " " + (url ? *url : "?"));
    switch (events.size()) {
      case 1: (void)window.navigate(refused.url()); break;
      case 2:  // refused: show a page of our own in its place
        view.navigate_to_string("<!doctype html><p>offline</p>");
        break;
      case 3:  // then an address that never answers, replaced once asked
        server = std::thread([&, window] {
          const int client = ::accept(hanging.fd(), nullptr, nullptr);
          char request[512];
          (void)::read(client, request, sizeof request);
          accepted = client;
          (void)window.navigate(second);
        });
        (void)window.navigate(hanging.url());
        break;
      case 5: (void)window.close(); break;
      default: break;
    }
  };

  Builder builder;
  builder.setup([&](App& app) -> Status {
    WindowBuilder builder;
    builder.label = "main";
    builder.asset_path = "start.html";
    auto window = app.build_window(builder);
    if (!window) return Error{window.error()};
    // Queued before the first page can have finished loading.
    return window->with_webview([&, window = *window](NativeWebView& view) {
      view.set_builtin_error_page_enabled(false);
      view.on_navigation_completed(
          [&, window](bool ok, int status) { on_completed(window, view, ok, status); });
    });
  });
  auto app = builder.build(test_context({{"/start.html", "<!doctype html><p>start</p>"}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  if (server.joinable()) server.join();
  if (accepted >= 0) ::close(accepted);

  ASSERT_EQ(events.size(), 5u) << testing::PrintToString(events);
  EXPECT_EQ(events[0], "ok " + first);
  // Cannot connect; a load that never committed leaves the address as it was.
  EXPECT_EQ(events[1], "fail:12 " + first);
  EXPECT_EQ(events[2], "ok " + refused.url());    // the substitute keeps the address
  EXPECT_EQ(events[3].substr(0, 8), "fail:14 ");  // replaced by another navigation
  EXPECT_EQ(events[4], "ok " + second);
}

constexpr const char* store_page = R"PAGE(<!doctype html>
<html><head><meta charset="utf-8"></head><body><script>
const had = localStorage.getItem("k") !== null;
localStorage.setItem("k", "v");
window.__PELKO_IPC__.invoke("seen", { had });
</script></body></html>
)PAGE";

TEST(BrowsingData, ClearedBeforeTheNextPageFromAnyThread) {
  // A data folder of this run alone, so that the first page really starts
  // without stored data. Each case runs in its own process, and GLib reads
  // these variables only once the shell asks for them.
  char data_home[] = "/tmp/pelko-browsing-data-XXXXXX";
  ASSERT_NE(mkdtemp(data_home), nullptr);
  setenv("XDG_DATA_HOME", data_home, 1);
  setenv("XDG_CACHE_HOME", data_home, 1);
  std::vector<bool> seen;  // main thread only
  std::promise<bool> worker_cleared;
  TestOptions options;
  options.authority = std::make_shared<RecordingAuthority>(std::set<std::string>{});
  options.extra_commands = [&](const Invoke& call) {
    if (call.command() != "seen") return false;
    seen.push_back(call.payload().value("had", true));
    call.resolve(nullptr);
    const Window window = call.window().value();
    const std::string url = window.url().value();
    switch (seen.size()) {
      case 1:
      case 3: (void)window.navigate(url); break;
      case 2:  // from a worker: the call waits until the data is gone
        call.app().runtime().spawn([window, url, &worker_cleared]() -> Task<void> {
          worker_cleared.set_value(window.clear_browsing_data().ok());
          (void)window.navigate(url);
          co_return;
        });
        break;
      case 4:  // on the main thread: the navigation waits for the clearing
        (void)window.clear_browsing_data();
        (void)window.navigate(url);
        break;
      default: (void)window.close(); break;
    }
    return true;
  };
  Builder builder;
  builder.test_options(options).setup([&](App& app) -> Status {
    WindowBuilder window;
    window.label = "main";
    window.asset_path = "store.html";
    auto built = app.build_window(window);
    return built ? Status{} : Status(Error{built.error()});
  });
  auto app = builder.build(test_context({{"/store.html", store_page}}));
  ASSERT_TRUE(app) << app.error();
  EXPECT_EQ(run(*app), 0);
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_TRUE(worker_cleared.get_future().get());
}

}  // namespace
}  // namespace webshell::e2e
