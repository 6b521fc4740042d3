/*
 * Checks an event's name, then hands the event to native listeners on the calling thread and to
 * page listeners through a call queued for the main thread. Both deliveries copy the shared lists
 * under app.mutex and work on the copies after releasing it. Page listener lists are read and
 * changed without that lock, so their users must stay on the main thread.
 */
#include "events.hpp"

#include <algorithm>
#include <cstdio>

#include "page_calls.hpp"
#include "window_parts.hpp"

namespace webshell::detail {
namespace {

void deliver_to_pages(AppState& app, const std::optional<std::string>& target, const std::string& event,
                      const Json& payload) {
  std::vector<std::shared_ptr<WindowState>> windows;
  {
    std::lock_guard lock(app.mutex);
    windows = app.windows;
  }
  for (const auto& window : windows) {
    if (target && window->label != *target) continue;
    if (window->view == nullptr) continue;
    // Listeners registered under another generation are skipped, and the script is tied to the
    // same number, so one document's handler ids are not used in another.
    const std::uint64_t generation = window->generation;
    // A copy: a handler's effects must not change the list being walked.
    const std::vector<PageListener> listeners = window->page_listeners;
    for (const PageListener& listener : listeners) {
      if (listener.event != event || listener.generation != generation) continue;
      evaluate_in_document(*window, generation,
                           event_script(listener.handler, event, listener.event_id, payload));
    }
  }
}

void deliver_to_natives(AppState& app, const std::string& event, const Json& payload) {
  std::vector<std::function<void(const Json&)>> listeners;
  {
    std::lock_guard lock(app.mutex);
    for (const auto& [name, listener] : app.native_listeners) {
      if (name == event) listeners.push_back(listener);
    }
  }
  // The lock is released by now, so a listener may emit again without blocking on app.mutex. A
  // listener that throws is logged and the rest still run.
  for (const auto& listener : listeners) {
    try {
      listener(payload);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "[webshell] event listener failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "[webshell] event listener failed\n");
    }
  }
}

}  // namespace

bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

Status emit_event(AppState& app, const std::optional<std::string>& target, const std::string& event,
                  const Json& payload) {
  if (!valid_event_name(event)) return Error{"invalid event name: " + event};
  // An event aimed at one window skips the native listeners.
  if (!target) deliver_to_natives(app, event, payload);
  // The call holds its own copies and a strong reference to the app, because it runs after this
  // function may have returned. Success therefore means queued, not delivered.
  const bool posted = post_to_main(app, [app = app.shared_from_this(), target, event, payload]() {
    deliver_to_pages(*app, target, event, payload);
  });
  if (!posted) return Error{loop_gone_text()};
  return {};
}

std::uint64_t add_page_listener(AppState& app, WindowState& window, std::uint64_t generation,
                                std::string event, std::string handler) {
  const std::uint64_t id = app.next_event_id++;
  window.page_listeners.push_back(PageListener{id, std::move(event), std::move(handler), generation});
  return id;
}

void remove_page_listener(WindowState& window, std::string_view event, std::uint64_t event_id) {
  auto& all = window.page_listeners;
  // Both id and name must match; an unknown pair removes nothing.
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const PageListener& l) { return l.event_id == event_id && l.event == event; }),
            all.end());
}

}  // namespace webshell::detail
