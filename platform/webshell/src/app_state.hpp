// The shell's internal state behind the App, Window and Invoke handles.
// GTK and WebKit pointers are touched on the main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gobject_ptr.hpp"
#include "page_reply.hpp"
#include "webshell/app.hpp"

namespace webshell::detail {

enum class LoopPhase { not_started, running, gone };

// A page listener registered through the event area by one document.
struct PageListener {
  std::uint64_t event_id = 0;
  std::string event;
  std::string handler;           // the page's id of its handler function
  std::uint64_t generation = 0;  // the document that registered it
};

// An image made through the image area, held in the resource table of the
// document that made it.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowState {
  std::string label;
  std::weak_ptr<AppState> app;

  // Main thread only. Both are null once the window is destroyed.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool builtin_error_page = true;
  NativeWebView::NavigationCompleted navigation_completed;
  // What with-webview closures get; it lives as long as this state, so a
  // handler may keep it.
  std::unique_ptr<NativeWebView> native;
  bool navigation_reported = false;
  std::string failed_uri;
  // Counts top-level navigation requests; a failed load is "replaced" when a
  // request came after the one it started from.
  std::uint64_t navigation_requests = 0;
  std::uint64_t load_request = 0;
  // The current load's main response is one the engine does not show (it
  // downloads it); the load then ends without being a failure.
  bool response_not_shown = false;
  // The current load got no reply in time and was stopped (its timer, 0
  // when none runs).
  bool load_timed_out = false;
  guint reply_timer = 0;
  // Clearing browsing data is asynchronous; a navigation asked for meanwhile
  // waits for it, so the new page never sees the old cookies.
  int pending_clears = 0;
  std::optional<std::string> deferred_navigation;
  std::vector<PageListener> page_listeners;
  std::unordered_map<std::uint32_t, std::shared_ptr<Image>> resources;
  std::uint32_t next_resource = 1;
  bool devtools_open = false;
  std::optional<std::pair<int, int>> last_size;
  // The inner size last asked for, and until when (monotonic time) each new
  // size re-centers the window; 0 when it does not.
  std::optional<std::pair<int, int>> requested_size;
  gint64 center_until = 0;
  std::optional<std::pair<int, int>> last_position;
  // The document that last told the command channel its address. Calls of
  // that document carry no address until it changes; a call of any other
  // document is asked to tell its own.
  std::shared_ptr<const CallerPage> caller;

  // Any thread.
  std::atomic<bool> closed{false};
  // Bumped on every committed top-level load: events carry the generation
  // they were meant for and are dropped when it moved on.
  std::atomic<std::uint64_t> generation{0};
  std::mutex mutex;  // guards listeners
  std::vector<std::function<void(const Window&, const WindowEvent&)>> listeners;
};

struct PostedCall;

struct AppState : std::enable_shared_from_this<AppState> {
  AppState() = default;
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;
  ~AppState();

  AppContext context;
  std::string invoke_key;
  CommandHandler handler;
  SetupHook setup;
  TestOptions test_options;
  std::shared_ptr<const AccessAuthority> authority;  // the test's or the context's
  std::vector<std::string> page_scripts;             // the page API scripts with the key filled in
  std::unique_ptr<Runtime> runtime;
  std::thread::id main_thread;

  // Main thread only.
  GObjectPtr<WebKitWebContext> web_context;
  GMainLoop* loop = nullptr;

  // The loop's phase and the exit request.
  std::mutex loop_mutex;
  LoopPhase phase = LoopPhase::not_started;
  bool shutting_down = false;
  std::optional<int> exit_code;
  // Calls queued for the main thread and not yet run; dropped unrun when the
  // loop ends, so that nobody waits for them forever.
  std::unordered_set<PostedCall*> queued;

  // Windows, managed state and native listeners.
  std::mutex mutex;
  std::vector<std::shared_ptr<WindowState>> windows;
  std::unordered_map<std::type_index, std::shared_ptr<void>> managed;
  std::vector<std::pair<std::string, std::function<void(const Json&)>>> native_listeners;
  std::atomic<std::uint64_t> next_event_id{1};
};

struct InvokeState {
  std::weak_ptr<AppState> app;
  std::weak_ptr<WindowState> window;
  std::string command;
  Json payload;
  std::string id;
  std::shared_ptr<const CallerPage> page;  // the calling document
  // Tied to the page that asked: a reply can reach no other document. A call
  // that ends unanswered lets it go, and the page's call stays pending.
  PageReply reply;
  std::atomic<bool> answered{false};
};

// Texts of the shell's own failures.
std::string loop_gone_text();
std::string window_closed_text(const std::string& label);

bool on_main_thread(const AppState& app);

// Queues `fn` to run later on the main thread, from the event loop. False
// when the loop is gone; `fn` then never runs.
bool post_to_main(AppState& app, std::function<void()> fn);

// True when no call waits in the main thread's queue (any thread).
bool main_queue_empty(AppState& app);

// Takes the function out of a queued call that will not run (caller holds
// loop_mutex).
std::function<void()> take_posted(PostedCall* call);

// Runs `fn` on the main thread and waits for its result: directly when
// called there, else as an event-loop message. R is Status or Result<T>.
template <class R>
R call_on_main(AppState& app, std::function<R()> fn);

// Runs `op` on the main thread for a live window.
template <class R>
R window_call(const std::shared_ptr<WindowState>& window, std::function<R(WindowState&)> op);

// Destroys every window (main thread).
void destroy_all_windows(AppState& app);

// Quits the loop from the main thread with `code` unless an exit code was
// asked for already.
void quit_loop(AppState& app, int code);

}  // namespace webshell::detail

#include "main_thread_calls.inl"
