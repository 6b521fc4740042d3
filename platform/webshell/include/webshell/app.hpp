// The window shell's public API: the application handle, windows, page
// commands and the builder. Callable from any thread unless noted; window
// operations are carried out on the main thread, which owns every window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "webshell/caller_page.hpp"
#include "webshell/context.hpp"
#include "webshell/result.hpp"
#include "webshell/runtime.hpp"

namespace webshell {

// Objects keep the order their keys were written in, in replies and events.
using Json = nlohmann::ordered_json;

namespace detail {
struct AppState;
struct WindowState;
struct InvokeState;
}  // namespace detail

// The native webview, handed to with-webview closures on the main thread.
// It offers what the application does with the engine directly: its own
// handling of failed navigations and loading a page from a string.
class NativeWebView {
 public:
  virtual ~NativeWebView() = default;
  // Turns the engine's built-in error page on or off.
  virtual void set_builtin_error_page_enabled(bool enabled) = 0;
  // Called on the main thread after every top-level navigation: success, or
  // the failure's web-error status numbered as Edge WebView2 numbers it
  // (14 for a cancelled or replaced navigation). The handler lives as long as
  // the webview.
  using NavigationCompleted = std::function<void(bool success, int web_error_status)>;
  virtual void on_navigation_completed(NavigationCompleted handler) = 0;
  // Shows `html` in place of the failed page (the view keeps its address).
  virtual void navigate_to_string(const std::string& html) = 0;
};

struct WindowEvent {
  enum class Kind { focused, close_requested, destroyed, resized, moved };
  Kind kind;
  bool focused = false;  // for Kind::focused: gained (true) or lost (false)
};

class App;

// A handle of a webview window. In this shell a window holds exactly one
// webview, and the webview's label is the window's label.
class Window {
 public:
  Window() = default;
  const std::string& label() const;
  App app() const;

  Status show() const;
  Status hide() const;
  Status focus() const;
  Status close() const;
  Status set_decorations(bool on) const;
  Status maximize() const;
  Status unmaximize() const;
  Status set_fullscreen(bool on) const;
  Status set_inner_size(double width, double height) const;  // logical pixels
  Status center() const;
  Result<std::string> url() const;  // the webview's current address
  Status navigate(const std::string& url) const;
  Status clear_browsing_data() const;
  Status eval(const std::string& script) const;  // main frame, page world
  Status on_window_event(std::function<void(const Window&, const WindowEvent&)> listener) const;
  // Runs `closure` on the main thread with the native webview, later (from
  // the event loop). Fails when the loop is gone or the window is closed.
  // The NativeWebView stays valid as long as the window's state, so a
  // navigation handler may keep it.
  Status with_webview(std::function<void(NativeWebView&)> closure) const;

  // Read-only queries used by the built-in window area.
  Result<Json> query(std::string_view what) const;

  bool valid() const { return static_cast<bool>(state_); }
  explicit Window(std::shared_ptr<detail::WindowState> state) : state_(std::move(state)) {}
  const std::shared_ptr<detail::WindowState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::WindowState> state_;
};

struct WindowBuilder {
  std::string label;
  // Content: a remote address, or the path of an embedded asset.
  std::optional<std::string> url;
  std::optional<std::string> asset_path;
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<std::pair<double, double>> min_size;
  bool maximized = false;
  bool visible = true;
  bool focused = true;
  bool resizable = true;
  bool decorated = true;
  bool drag_drop_handler = true;          // the shell takes drops itself
  std::vector<std::string> init_scripts;  // main frame only, before page scripts
};

// The argument reader: reads a command's payload by key and kind. Errors name
// the key and the command.
class Args {
 public:
  Args(std::string command, const Json* payload) : command_(std::move(command)), payload_(payload) {}
  Result<std::string> text(std::string_view key) const;
  Result<std::optional<std::string>> opt_text(std::string_view key) const;
  Result<std::optional<double>> opt_number(std::string_view key) const;
  Result<std::optional<std::uint64_t>> opt_whole(std::string_view key) const;
  Result<std::optional<bool>> opt_bool(std::string_view key) const;
  Result<Json> value(std::string_view key) const;  // required, any JSON value

 private:
  Error error(std::string_view key, std::string_view why) const;
  std::string command_;
  const Json* payload_;
};

// One page command. Movable into a task; resolve or reject exactly once, from
// any thread. A command dropped without a reply leaves the page's promise
// pending.
class Invoke {
 public:
  const std::string& command() const;
  const Json& payload() const;
  Args args() const { return Args(command(), &payload()); }
  App app() const;
  // The calling window; fails when the calling webview belongs to no window.
  Result<Window> window() const;
  // The document that made the call. Its address, not the window's current
  // one, is what the access check matched: a window's address moves to a
  // navigation's target before the calling document is replaced.
  const CallerPage& page() const;
  void resolve(Json value) const;
  void reject(const std::string& message) const;  // rejects with a JSON string

  explicit Invoke(std::shared_ptr<detail::InvokeState> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<detail::InvokeState> state_;
};

using CommandHandler = std::function<bool(const Invoke&)>;
using SetupHook = std::function<Status(App&)>;

// The application handle: copyable, usable from any thread.
class App {
 public:
  App() = default;
  explicit App(std::shared_ptr<detail::AppState> state) : state_(std::move(state)) {}

  const AppConfig& config() const;
  const AppContext& context() const;
  Runtime& runtime() const;

  Result<Window> build_window(WindowBuilder builder) const;
  std::optional<Window> window(std::string_view label) const;
  std::vector<Window> windows() const;

  // Application-wide event: delivered to every page listener and native
  // listener of `event`.
  Status emit(const std::string& event, const Json& payload) const;
  // The same event for the page listeners of the window labelled `target`
  // only.
  Status emit_to(const std::string& target, const std::string& event, const Json& payload) const;
  void listen(const std::string& event, std::function<void(const Json&)> listener) const;

  // Asks the event loop to exit with `code`; fails when the loop is gone.
  Status exit(int code) const;
  // Closes the windows and releases the shell before a forced process exit.
  void cleanup_before_exit() const;

  // Managed state by type: register unless present, look up.
  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    return manage_erased(std::type_index(typeid(T)), std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(state_erased(std::type_index(typeid(T))));
  }

  const std::shared_ptr<detail::AppState>& shared() const { return state_; }

 private:
  bool manage_erased(std::type_index type, std::shared_ptr<void> value) const;
  std::shared_ptr<void> state_erased(std::type_index type) const;
  std::shared_ptr<detail::AppState> state_;
};

// Options that only a test driver sets. The shipped program leaves them all
// empty, and nothing in it reads them from a flag or the environment.
struct TestOptions {
  // Certificates (PEM) that WebKit accepts for a host.
  std::vector<std::pair<std::string, std::string>> accepted_certificates;  // host, PEM
  // An http proxy that WebKit sends every request through (routes the
  // service's host to a local test service).
  std::optional<std::string> proxy;
  // Replaces the context's access authority.
  std::shared_ptr<const AccessAuthority> authority;
  // Commands of the test driver, tried before the application's handler.
  CommandHandler extra_commands;
  // The key that the page API script carries, in place of the real one: a
  // test of the key check gives pages a wrong key.
  std::optional<std::string> page_key;
};

class Builder {
 public:
  Builder();  // the shell's defaults, with a fresh invoke key
  Builder& command_handler(CommandHandler handler);
  Builder& setup(SetupHook hook);
  Builder& test_options(TestOptions options);
  const std::string& invoke_key() const { return invoke_key_; }

  // Builds the application; fails when the window system cannot be opened.
  Result<App> build(AppContext context);

 private:
  std::string invoke_key_;
  CommandHandler handler_;
  SetupHook setup_;
  TestOptions test_options_;
};

// Runs the event loop on the main thread until it ends; returns its exit code.
int run(App& app);

// The refusal and not-found texts of the command channel.
std::string refusal_text(std::string_view command);
std::string not_found_text(std::string_view command);

}  // namespace webshell
