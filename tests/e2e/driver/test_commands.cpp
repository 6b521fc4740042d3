#include "test_commands.hpp"

#include <cstdio>
#include <memory>
#include <mutex>

#include "bridge_commands.hpp"
#include "test_open_window.hpp"

namespace pelko::testdriver {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Appends one line per report. Commands may arrive from any thread; the lock
// keeps lines whole.
class ReportFile {
 public:
  explicit ReportFile(std::string path) : path_(std::move(path)) {}

  bool append(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path_.c_str(), "a"));
    if (!f) return false;
    const bool ok =
        std::fwrite(line.data(), 1, line.size(), f.get()) == line.size() && std::fputc('\n', f.get()) != EOF;
    return std::fflush(f.get()) == 0 && ok;
  }

 private:
  std::mutex mutex_;
  std::string path_;
};

}  // namespace

bool is_test_command(std::string_view command) {
  for (const char* name : kTestCommands)
    if (command == name) return true;
  return false;
}

webshell::CommandHandler make_test_commands(std::optional<std::string> report_file) {
  std::shared_ptr<ReportFile> report;
  if (report_file) report = std::make_shared<ReportFile>(*report_file);
  auto bridge =
      make_bridge_commands([report](const std::string& line) { return report && report->append(line); });
  return [report, bridge](const webshell::Invoke& invoke) {
    if (bridge(invoke)) return true;
    const std::string& command = invoke.command();
    if (command == "test_echo") {
      invoke.resolve(invoke.payload());
      return true;
    }
    if (command == kOpenWindowCommand) {
      open_test_window(invoke);
      return true;
    }
    if (command == "test_report") {
      if (!report) {
        invoke.reject("test_report: no report file");
      } else if (!invoke.payload().is_object()) {
        invoke.reject("test_report: payload is not an object");
      } else if (!report->append(invoke.payload().dump())) {
        invoke.reject("test_report: cannot write the report file");
      } else {
        invoke.resolve(nullptr);
      }
      return true;
    }
    return false;
  };
}

}  // namespace pelko::testdriver
