#include "bridge_commands.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "web/texts.hpp"

namespace pelko::testdriver {
namespace {

constexpr std::string_view kSpeechVariable = "PELKO_E2E_SPEECH";

// Whether the stand-ins answer, and whether they say speech is available.
std::optional<bool> speech_setting() {
  const char* value = std::getenv(kSpeechVariable.data());
  if (value == nullptr) return std::nullopt;
  const std::string_view word(value);
  if (word == "available") return true;
  if (word == "unavailable") return false;
  std::fprintf(stderr, "pelko-quorel-testdriver: %s must be \"available\" or \"unavailable\", not \"%s\"\n",
               kSpeechVariable.data(), value);
  std::exit(64);
}

bool is_speech_command(std::string_view command) {
  return command == "tts_available" || command == "tts_speak" || command == "tts_stop";
}

}  // namespace

webshell::CommandHandler make_bridge_commands(std::function<bool(const std::string&)> append_report) {
  const std::optional<bool> speech = speech_setting();
  return [speech, append_report = std::move(append_report)](const webshell::Invoke& invoke) {
    const std::string& command = invoke.command();
    if (command == kBridgeScriptCommand) {
      invoke.resolve(std::string(web::bridge_script()));
      return true;
    }
    if (!speech || !is_speech_command(command)) return false;
    const webshell::Json line = {{"kind", "speech"}, {"command", command}, {"args", invoke.payload()}};
    if (!append_report(line.dump())) {
      invoke.reject(command + ": cannot write the report file");
    } else if (command == "tts_available") {
      invoke.resolve(*speech);
    } else if (command == "tts_speak" && !*speech) {
      invoke.reject("no tts backend");
    } else {
      invoke.resolve(nullptr);
    }
    return true;
  };
}

}  // namespace pelko::testdriver
