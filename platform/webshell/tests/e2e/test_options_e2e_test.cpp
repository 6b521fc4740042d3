// The test driver's options in a real engine: a proxy that routes a host to
// a local HTTPS service, and a certificate the engine accepts for that host.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_app.hpp"

namespace webshell::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* service_host = "service.test";

// A certificate for the service's host, and the test service with its proxy
// in a child process that ends when its input closes.
class TlsService {
 public:
  TlsService() {
    dir_ = fs::temp_directory_path() / ("webshell-tls-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const std::string make_cert =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + std::string(service_host) +
        " -addext subjectAltName=DNS:" + service_host + " -keyout " + (dir_ / "key.pem").string() + " -out " +
        (dir_ / "cert.pem").string() + " 2>/dev/null";
    if (std::system(make_cert.c_str()) != 0) {
      ADD_FAILURE() << "openssl could not make a certificate";
      return;
    }
    std::ifstream in(dir_ / "cert.pem");
    std::stringstream pem;
    pem << in.rdbuf();
    certificate_ = pem.str();
    start();
  }
  ~TlsService() {
    if (input_ >= 0) ::close(input_);
    // The engine's helper processes may hold inherited descriptors; the
    // service is told to end rather than left to notice.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }
  const std::string& certificate() const { return certificate_; }
  std::string proxy() const { return "http://127.0.0.1:" + std::to_string(proxy_port_); }

 private:
  void start() {
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0)
      return ADD_FAILURE() << "no pipes";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
      ::close(to_child[1]);
      ::close(from_child[0]);
      const std::string cert = (dir_ / "cert.pem").string();
      const std::string key = (dir_ / "key.pem").string();
      ::execlp("python3", "python3", WEBSHELL_TEST_TLS_SERVICE, cert.c_str(), key.c_str(), nullptr);
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    input_ = to_child[1];
    FILE* out = ::fdopen(from_child[0], "r");
    if (out == nullptr || std::fscanf(out, "%d", &proxy_port_) != 1)
      ADD_FAILURE() << "the test service did not start";
    if (out != nullptr) std::fclose(out);
  }

  fs::path dir_;
  std::string certificate_;
  pid_t pid_ = -1;
  int input_ = -1;
  int proxy_port_ = 0;
};

struct Outcome {
  std::vector<std::string> navigations;
  std::optional<std::string> hello_from;
};

// Opens https://service.test/ through the proxy, with or without the
// service's certificate accepted, and records what happened.
Outcome open_service(const TlsService& service, bool accept_certificate,
                     const std::shared_ptr<RecordingAuthority>& authority) {
  Outcome outcome;
  TestOptions options;
  options.proxy = service.proxy();
  if (accept_certificate) options.accepted_certificates = {{service_host, service.certificate()}};
  options.authority = authority;
  options.extra_commands = [&](const Invoke& call) {
    if (call.command() != "hello") return false;
    outcome.hello_from = call.payload().value("from", "");
    call.resolve(nullptr);
    if (!outcome.navigations.empty()) (void)call.window()->close();
    return true;
  };
  Builder builder;
  builder.test_options(options).setup([&](App& app) -> Status {
    WindowBuilder builder;
    builder.label = "main";
    builder.url = "https://" + std::string(service_host) + "/";
    auto window = app.build_window(builder);
    if (!window) return Error{window.error()};
    return window->with_webview([&, window = *window](NativeWebView& view) {
      view.on_navigation_completed([&, window](bool ok, int status) {
        outcome.navigations.push_back(ok ? "ok" : "fail:" + std::to_string(status));
        // The window closes once a loaded page has said hello as well.
        if (!ok || outcome.hello_from) (void)window.close();
      });
    });
  });
  auto app = builder.build(test_context({}));
  if (!app) {
    ADD_FAILURE() << app.error();
    return outcome;
  }
  EXPECT_EQ(run(*app), 0);
  return outcome;
}

TEST(TestOptions, ProxyAndAcceptedCertificateReachTheTestService) {
  const TlsService service;
  const auto authority = std::make_shared<RecordingAuthority>(std::set<std::string>{});
  const Outcome outcome = open_service(service, true, authority);
  EXPECT_EQ(outcome.navigations, std::vector<std::string>{"ok"});
  EXPECT_EQ(outcome.hello_from, "https://service.test/");
  // A remote page: checked by its address, not as local.
  const auto requests = authority->requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, "hello");
  EXPECT_FALSE(requests[0].local);
  EXPECT_EQ(requests[0].url, "https://service.test/");
}

TEST(TestOptions, WithoutTheCertificateTheLoadFailsAsUntrusted) {
  const TlsService service;
  const auto authority = std::make_shared<RecordingAuthority>(std::set<std::string>{});
  const Outcome outcome = open_service(service, false, authority);
  EXPECT_EQ(outcome.navigations, std::vector<std::string>{"fail:5"});  // certificate is invalid
  EXPECT_FALSE(outcome.hello_from);
  EXPECT_TRUE(authority->requests().empty());
}

}  // namespace
}  // namespace webshell::e2e
