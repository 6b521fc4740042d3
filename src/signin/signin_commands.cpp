#include "signin/signin_commands.hpp"

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "own_page.hpp"
#include "platform/url/url.hpp"
#include "signin/shared_signin_switch.hpp"
#include "signin/signed_out_marker.hpp"
#include "signin/signin_dir.hpp"
#include "signin/signin_http_settings.hpp"
#include "signin/signin_jobs.hpp"
#include "signin/signin_log.hpp"
#include "signin/vault.hpp"
#include "start_url.hpp"

namespace pelko {
namespace {

using JobFn = SigninJobResult (*)(const std::filesystem::path&, const std::string&);

// The jobs handed to run_blocking capture only pointers into the awaiting
// coroutine's frame, which outlives the job: with this compiler (GCC 12) a
// job whose captures have destructors (a path, a string) is destroyed twice
// across the nested coroutines of run_blocking and corrupts the heap.

const std::string kWorker = "worker";

// The page may ask for the state often; one line tells the reason.
void log_locked_keyring_once() {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) signin_log("state: the keyring is locked; signed out until it is unlocked");
}

// Replies with the job's outcome. The parameters live in the coroutine's
// frame for as long as it runs.
webshell::Task<void> run_record_job(webshell::Invoke call, JobFn job, std::filesystem::path dir,
                                    std::string text) {
  const std::filesystem::path* in_dir = &dir;
  const std::string* in_text = &text;
  auto result = co_await call.app().runtime().run_blocking(
      [job, in_dir, in_text] { return std::optional<SigninJobResult>(job(*in_dir, *in_text)); });
  if (!result || !*result) {
    call.reject(kWorker);
  } else if (!**result) {
    call.reject((*result)->error().word());
  } else {
    call.resolve(true);
  }
}

// Mint and share: the argument, then the own-page check, then the switch.
void start_record_job(const webshell::Invoke& call, const char* key, JobFn job) {
  const auto text = call.args().text(key);
  if (!text) return call.reject(text.error());
  const auto window = call.window();
  if (!window) return call.reject(window.error());
  if (!is_own_page(*window, call.page())) return call.reject("no");
  if (!shared_signin_enabled()) return call.resolve(false);
  std::filesystem::path dir = signin::signin_dir();
  call.app().runtime().spawn(
      [call, job, dir = std::move(dir), text = *text] { return run_record_job(call, job, dir, text); });
}

webshell::Task<void> run_forget(webshell::Invoke call) {
  const auto result = co_await forget_shared_signin(call.app().runtime());
  if (!result) {
    call.reject(result.error().word());
  } else {
    call.resolve(*result);
  }
}

webshell::Task<void> run_forget_here(webshell::Invoke call, webshell::Window window) {
  const auto result = co_await forget_shared_signin(call.app().runtime());
  if (!result) {
    call.reject(result.error().word());
    co_return;
  }
  // This process's own watch must not act on the sign-out just made.
  last_signed_out_seen.exchange(signin::read_signed_out_at(signin::signin_dir()));
  signin_log("forget: this app clears its cookies now");
  (void)window.clear_browsing_data();
  if (const auto url = platform::url::parse(default_start_url())) (void)window.navigate(url->serialize());
  call.resolve(*result);
}

}  // namespace

void pelko_signin_state(const webshell::Invoke& call) {
  const auto window = call.window();
  if (!window) return call.reject(window.error());
  if (!is_own_page(*window, call.page())) return call.reject("no");
  bool signed_in = false;
  if (shared_signin_enabled()) {
    const signin::SigninContext context = make_signin_context(signin::signin_dir());
    // Runs on the main thread: the load never asks for an unlock, so a
    // locked keyring reads as signed out at once. The page's sign-in commands
    // unlock it on the blocking pool.
    const auto loaded = signin::vault_load_record(context.vault);
    if (!loaded && loaded.error().locked) log_locked_keyring_once();
    signed_in = loaded && loaded->has_value();
  }
  call.resolve(webshell::Json{{"signed_in", signed_in}});
}

void pelko_signin_mint(const webshell::Invoke& call) {
  start_record_job(call, "access", signin_mint_blocking);
}

void pelko_signin_share(const webshell::Invoke& call) {
  start_record_job(call, "ticket", signin_adopt_blocking);
}

void pelko_signin_forget(const webshell::Invoke& call) {
  call.app().runtime().spawn([call] { return run_forget(call); });
}

void pelko_signin_forget_here(const webshell::Invoke& call) {
  const auto window = call.window();
  if (!window) return call.reject(window.error());
  if (!is_own_page(*window, call.page())) return call.reject("no");
  call.app().runtime().spawn([call, window = *window] { return run_forget_here(call, window); });
}

webshell::Task<signin::Result<bool, signin::SigninError>> forget_shared_signin(webshell::Runtime& runtime) {
  if (!shared_signin_enabled()) co_return false;
  std::filesystem::path dir = signin::signin_dir();
  // The pool's result type must be default-constructible: the job's result
  // travels inside an optional.
  const std::filesystem::path* in_dir = &dir;
  const auto result = co_await runtime.run_blocking(
      [in_dir] { return std::optional<SigninJobResult>(signin_forget_blocking(*in_dir)); });
  if (!result || !*result) co_return signin::SigninError::message(kWorker);
  co_return **result;
}

}  // namespace pelko
