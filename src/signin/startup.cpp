#include "signin/startup.hpp"

#include <chrono>
#include <system_error>
#include <thread>

#include "fatal.hpp"
#include "platform/url/url.hpp"
#include "signin/device_lock.hpp"
#include "signin/net/service_calls.hpp"
#include "signin/shared_record.hpp"
#include "signin/shared_signin_switch.hpp"
#include "signin/signed_out_marker.hpp"
#include "signin/signin_dir.hpp"
#include "signin/signin_http_settings.hpp"
#include "signin/signin_log.hpp"
#include "signin/url/hand_off.hpp"
#include "signin/vault.hpp"

namespace pelko {

signin::Result<std::string, StartReason> shared_session_hand_off(const signin::SigninContext& context,
                                                                 const std::string& start_url) {
  const auto lock = signin::acquire_device_lock(context.dir, context.lock_timeout);
  if (!lock) return StartReason::Busy;
  // The load never unlocks the keyring: this runs on the main thread before
  // the window exists and under the device lock, and an unlock prompt here
  // would keep the window from appearing until the user answered it. A
  // locked keyring gives NoVault; the page then signs in on its own, and its
  // sign-in commands ask for the unlock on the blocking pool.
  const auto loaded = signin::vault_load_record(context.vault);
  if (!loaded) return StartReason::NoVault;
  if (!loaded->has_value()) return StartReason::NoRecord;
  const signin::SharedRecord& old_record = **loaded;

  const auto refreshed = signin::auth_refresh(*context.http, old_record.refresh_token);
  if (!refreshed) {
    if (refreshed.error() != signin::NetErrorKind::Refused) return StartReason::Offline;
    (void)signin::vault_delete_record(context.vault);
    return StartReason::Refused;
  }
  // The refresh reply carries no user id: the rotated record keeps the old one.
  const auto rotated = signin::shared_record_new(old_record.user_id, refreshed->refresh_token);
  if (!rotated) return StartReason::NoVault;
  if (!signin::vault_store_record(context.vault, signin::shared_record_to_json(*rotated)))
    return StartReason::NoVault;

  // The new access token only carries the ticket request.
  const auto ticket = signin::sso_request_ticket(*context.http, refreshed->token);
  if (!ticket) {
    if (ticket.error() != signin::NetErrorKind::Refused) return StartReason::Offline;
    (void)signin::vault_delete_record(context.vault);
    return StartReason::Refused;
  }
  return signin::sso_session_url(*ticket, signin::safe_return_path(start_url));
}  // the lock ends here, after any deletion and before the caller logs

std::string start_shared_signin(const std::string& start_url) {
  if (!shared_signin_enabled()) {
    signin_log("start: off");
    return start_url;
  }
  const signin::SigninContext context = make_signin_context(signin::signin_dir());
  // Sign-outs made before this start never trigger the watch, whatever the
  // steps below give.
  last_signed_out_seen.exchange(signin::read_signed_out_at(context.dir));
  auto outcome = shared_session_hand_off(context, start_url);
  if (!outcome) {
    signin_log("start: own sign-in (" + std::string(start_reason_word(outcome.error())) + ")");
    return start_url;
  }
  signin_log("start: shared session \u2192 ticket hand-off");
  return std::move(outcome).value();
}

bool signed_out_elsewhere_check(const webshell::Window& main_window, const std::string& start_url) {
  const std::int64_t marker = signin::read_signed_out_at(signin::signin_dir());
  const std::int64_t seen = last_signed_out_seen.load();
  if (marker > seen) {
    last_signed_out_seen.exchange(marker);
    signin_log("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    (void)main_window.clear_browsing_data();
    if (const auto url = platform::url::parse(start_url)) return main_window.navigate(url->serialize()).ok();
  }
  // Still watching while the main window's webview answers.
  return main_window.url().ok();
}

void signed_out_watcher_loop(webshell::Window main_window, std::string start_url) {
  using namespace std::chrono_literals;
  do {
    std::this_thread::sleep_for(1s + 500ms);
  } while (signed_out_elsewhere_check(main_window, start_url));
}

void signin_recheck_on_focus(const webshell::Window& main_window, const std::string& start_url,
                             const webshell::WindowEvent& event) {
  if (event.kind == webshell::WindowEvent::Kind::focused && event.focused)
    (void)signed_out_elsewhere_check(main_window, start_url);
}

void install_signed_out_watch(const webshell::Window& main_window, const std::string& start_url) {
  if (!shared_signin_enabled()) return;
  // The listener is handed the window with each event, so it keeps no handle
  // of its own: one stored in the window would keep the window alive.
  (void)main_window.on_window_event(
      [start_url](const webshell::Window& window, const webshell::WindowEvent& event) {
        signin_recheck_on_focus(window, start_url, event);
      });
  try {
    std::thread(signed_out_watcher_loop, main_window, start_url).detach();
  } catch (const std::system_error&) {
    fatal("cannot start the signed-out watcher thread");
  }
}

}  // namespace pelko
