#include "speech/speech_commands.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process.hpp"
#include "speech/speech_program.hpp"
#include "speech/speech_text.hpp"

namespace pelko {

namespace {

// The page's rate as the 32-bit float the rate is worked out in. Numbers
// beyond the float range become its largest value instead of overflowing;
// the bounds of the rate make both give the same argument.
float page_rate(std::optional<double> rate) {
  const double value = std::clamp(rate.value_or(1.0), -static_cast<double>(std::numeric_limits<float>::max()),
                                  static_cast<double>(std::numeric_limits<float>::max()));
  return static_cast<float>(value);
}

}  // namespace

SpeechAvailableCache& speech_available_cache() {
  static SpeechAvailableCache cache;
  return cache;
}

void tts_available(const webshell::Invoke& call) {
  SpeechAvailableCache& cache = speech_available_cache();
  if (!cache.probed) {
    cache.available = find_speech_program().has_value();
    cache.probed = true;
  }
  call.resolve(cache.available);
}

void tts_stop(const webshell::Invoke& call) {
  // Looked up anew: a stop must reach a client installed since the probe.
  if (const auto program = find_speech_program()) cancel_speech(*program);
  call.resolve(nullptr);
}

void tts_speak(const webshell::Invoke& call) {
  const auto args = call.args();
  const auto text = args.text("text");
  if (!text) return call.reject(text.error());
  const auto lang = args.opt_text("lang");
  if (!lang) return call.reject(lang.error());
  const auto rate = args.opt_number("rate");
  if (!rate) return call.reject(rate.error());

  const auto program = find_speech_program();
  if (!program) return call.reject("no tts backend");
  const std::string_view cut = cut_speech_text(*text);
  // A blank text runs nothing, so it does not stop speech already going on.
  if (is_blank_speech_text(cut)) return call.resolve(nullptr);
  cancel_speech(*program);

  std::vector<std::string> arguments{"-r", std::to_string(speech_rate_argument(page_rate(*rate)))};
  if (*lang) {
    arguments.emplace_back("-l");
    arguments.emplace_back(speech_language_part(**lang));
  }
  // The text may begin with "-": after "--" it is never read as an option.
  arguments.emplace_back("--");
  arguments.emplace_back(cut);
  using platform::process::Stream;
  const auto started =
      platform::process::start_detached(*program, arguments, {Stream::inherit, Stream::null, Stream::null});
  if (!started) return call.reject(started.error);
  call.resolve(nullptr);
}

}  // namespace pelko
