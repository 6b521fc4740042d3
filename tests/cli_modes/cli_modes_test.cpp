// The command-line modes, run through the real executable with the real
// Secret Service. The entry is the one every application of the family uses,
// so this test holds the ctest resource lock "pelko_shared_vault".
//
// The sign-out mode's logout request must never reach the real service: the
// child gets a proxy on loopback (the HTTPS client honours the system proxy
// variables) that records the CONNECT line and closes, so the request fails
// as a sign-out without a reachable service does.
#include "cli_modes.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "signin/vault.hpp"
#include "support/child_process.hpp"
#include "support/env.hpp"
#include "support/secret_tool.hpp"
#include "support/temp_dir.hpp"

namespace pelko {
namespace {

using signin::testing::ChildResult;
using signin::testing::ChildSpec;
using signin::testing::run_child;
using signin::testing::secret_tool_lookup;
using signin::testing::secret_tool_store;
using signin::testing::TempDir;

const std::string kService = "ir.pelko.desktop.signin";
const std::string kRecord = R"({"v":1,"user_id":"u-1","refresh_token":"refresh-0123456789","updated_at":1})";

std::string executable() { return PELKO_EXECUTABLE; }

// Records the first line of every request made to it, then hangs up.
class RecordingProxy {
 public:
  RecordingProxy() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~RecordingProxy() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> lines() {
    std::lock_guard guard(mutex_);
    return lines_;
  }
  void clear() {
    std::lock_guard guard(mutex_);
    lines_.clear();
  }

 private:
  void serve() {
    for (;;) {
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) return;
      std::string head;
      char buf[1024];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard guard(mutex_);
        lines_.push_back(head.substr(0, head.find("\r\n")));
      }
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class CliModesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(signin::vault_delete_record(signin::shared_vault_entry())); }
  void TearDown() override { signin::vault_delete_record(signin::shared_vault_entry()); }

  ChildSpec spec(std::vector<std::string> args) {
    ChildSpec s;
    s.program = executable();
    s.argv = std::move(args);
    s.argv.insert(s.argv.begin(), s.program);
    s.env = {{"PELKO_SIGNIN_DIR", dir()}, {"https_proxy", proxy.address()}, {"HTTPS_PROXY", proxy.address()},
             {"no_proxy", std::nullopt},  {"NO_PROXY", std::nullopt},       {"all_proxy", std::nullopt},
             {"ALL_PROXY", std::nullopt}};
    return s;
  }
  std::string dir() const { return (folder.path() / "signin").string(); }
  bool marker_exists() const { return std::filesystem::exists(folder.path() / "signin" / "signed-out-at"); }

  TempDir folder;
  RecordingProxy proxy;
};

TEST_F(CliModesTest, ModesPrintTheirLineAndExit) {
  const std::string connect = "CONNECT app.pelko.ir:443 HTTP/1.1";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool record_before;
    std::string out, err;
    int exit_code;
    bool record_after, marker, logout;
  } cases[] = {
      {"state, no record",
       {"--pelko-signin-state"},
       false,
       "shared sign-in: signed out\n",
       "",
       0,
       false,
       false,
       false},
      {"state, a record",
       {"--pelko-signin-state"},
       true,
       "shared sign-in: signed in\n",
       "",
       0,
       true,
       false,
       false},
      {"both: the state only",
       {"https://app.pelko.ir/app/x", "--pelko-signout", "--pelko-signin-state"},
       true,
       "shared sign-in: signed in\n",
       "",
       0,
       true,
       false,
       false},
      {"sign-out after a start address",
       {"https://app.pelko.ir/app/x", "--pelko-signout"},
       true,
       "shared sign-in: signed out (record removed)\n",
       "",
       0,
       false,
       true,
       true},
      {"sign-out, no record",
       {"--pelko-signout"},
       false,
       "shared sign-in: signed out (no record)\n",
       "",
       0,
       false,
       true,
       false},
  };
  for (const Case& c : cases) {
    signin::vault_delete_record(signin::shared_vault_entry());
    std::filesystem::remove_all(dir());
    proxy.clear();
    if (c.record_before) {
      ASSERT_TRUE(secret_tool_store(kService, kRecord));
    }

    const ChildResult r = run_child(spec(c.args));
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(secret_tool_lookup(kService), c.record_after ? kRecord : "") << c.name;
    EXPECT_EQ(marker_exists(), c.marker) << c.name;
    EXPECT_EQ(proxy.lines(), c.logout ? std::vector<std::string>{connect} : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(CliModesTest, FailuresAndAnUnreadableStore) {
  const std::string no_bus = "unix:path=/nonexistent/pelko-no-bus";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    bool fresh_lock;
    std::optional<std::string> bus;
    std::string stored;
    std::string out, err;
    int exit_code;
  } cases[] = {
      {"lock held elsewhere",
       {"--pelko-signout"},
       true,
       std::nullopt,
       kRecord,
       "",
       "shared sign-in: sign-out failed (busy)\n",
       2},
      {"store unreadable: state",
       {"--pelko-signin-state"},
       false,
       no_bus,
       kRecord,
       "shared sign-in: signed out\n",
       "",
       0},
      {"store unreadable: sign-out",
       {"--pelko-signout"},
       false,
       no_bus,
       kRecord,
       "",
       "shared sign-in: sign-out failed (no-vault)\n",
       2},
      {"invalid record: state",
       {"--pelko-signin-state"},
       false,
       std::nullopt,
       R"({"v":2})",
       "shared sign-in: signed out\n",
       "",
       0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir());
    ASSERT_TRUE(secret_tool_store(kService, c.stored));
    if (c.fresh_lock) {
      std::filesystem::create_directories(dir());
      std::ofstream(std::filesystem::path(dir()) / "device.lock") << "1\n";
    }
    ChildSpec s = spec(c.args);
    if (c.bus) s.env["DBUS_SESSION_BUS_ADDRESS"] = c.bus;
    const ChildResult r = run_child(s);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(secret_tool_lookup(kService), c.stored) << c.name << ": the record stays";
    EXPECT_FALSE(marker_exists()) << c.name;
  }
}

TEST_F(CliModesTest, StandardOutputThatFailsIsFatalAndNoneAtAllIsFine) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    ChildSpec::Output output;
    bool fatal;
  } cases[] = {
      {"state, no standard output", {"--pelko-signin-state"}, ChildSpec::Output::closed, false},
      {"sign-out, no standard output", {"--pelko-signout"}, ChildSpec::Output::closed, false},
      {"state, a full device", {"--pelko-signin-state"}, ChildSpec::Output::file, true},
      {"sign-out, a full device", {"--pelko-signout"}, ChildSpec::Output::file, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(secret_tool_store(kService, kRecord));
    ChildSpec s = spec(c.args);
    s.output = c.output;
    s.output_file = "/dev/full";
    const ChildResult r = run_child(s);
    if (c.fatal) {
      EXPECT_NE(r.exit_code, 0) << c.name;
      EXPECT_NE(r.err.find("failed printing to stdout"), std::string::npos) << c.name << ": " << r.err;
    } else {
      EXPECT_EQ(r.exit_code, 0) << c.name;
      EXPECT_EQ(r.err, "") << c.name;
    }
  }
  // The sign-out itself ran even though its line could not be shown.
  EXPECT_EQ(secret_tool_lookup(kService), "");
}

TEST(CommandLineModeOptions, MatchWholeArgumentsOnly) {
  TempDir folder;
  signin::testing::ScopedEnv env;
  env.set("PELKO_SIGNIN_DIR", (folder.path() / "signin").string());
  const std::vector<std::string> no_mode[] = {
      {"pelko-quorel"},
      {"pelko-quorel", "https://app.pelko.ir/app/quorel"},
      {"pelko-quorel", "--pelko-signout=1"},
      {"pelko-quorel", "--pelko-signoutx"},
      {"pelko-quorel", "--PELKO-SIGNOUT"},
      {"pelko-quorel", "--Pelko-Signin-State"},
      {"pelko-quorel", "--pelko-signin-state "},
      {"pelko-quorel", " --pelko-signout"},
      {"pelko-quorel", "-pelko-signout"},
      {"pelko-quorel", "--pelko-signin"},
      {},
  };
  for (const auto& args : no_mode) {
    EXPECT_EQ(run_command_line_mode(args), std::nullopt) << (args.size() > 1 ? args[1] : "");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "signin")) << "nothing ran";
}

TEST(CommandLineModeOptions, TheProgramPathCountsToo) {
  TempDir folder;
  RecordingProxy proxy;
  // argv[0] is the option itself; the state mode runs.
  ChildSpec s;
  s.program = executable();
  s.argv = {"--pelko-signin-state"};
  s.env = {{"PELKO_SIGNIN_DIR", (folder.path() / "signin").string()}, {"https_proxy", proxy.address()}};
  const ChildResult r = run_child(s);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("shared sign-in: signed ", 0), 0u) << r.out << r.err;
}

}  // namespace
}  // namespace pelko
