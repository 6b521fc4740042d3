// Internal pieces that make up a window: its signals, its webview's signals,
// the command channel and the drop handler.
#pragma once

#include "app_state.hpp"

namespace webshell::detail {

// The name of the script message channel of the page API.
inline constexpr const char* message_channel = "pelkoIpc";

// Builds the window on the main thread.
Result<Window> build_window_on_main(AppState& app, WindowBuilder builder);

// Connects a signal whose user data is a weak reference to the window.
gulong connect_window_signal(gpointer instance, const char* signal, GCallback callback,
                             const std::shared_ptr<WindowState>& window);
std::shared_ptr<WindowState> window_from(gpointer data);

void connect_window_events(GtkWidget* window, const std::shared_ptr<WindowState>& state);
void connect_webview_events(WebKitWebView* view, const std::shared_ptr<WindowState>& state);
// Notes top-level loads that end in a download and ends those that get no
// reply in time.
void watch_navigation_outcomes(WebKitWebView* view, const std::shared_ptr<WindowState>& state);
void connect_command_channel(WebKitUserContentManager* manager, const std::shared_ptr<WindowState>& state);
void take_external_drops(WebKitWebView* view);

// Centers the window for the size last asked for (or its current one) and
// keeps it centered while that size arrives (main thread).
Status center_window(WindowState& window);
// Centers the window for `width` x `height`.
Status center_window(WindowState& window, int width, int height);
// Called with each new size the window takes.
void keep_centered(WindowState& window, int width, int height);

// Tells the window's listeners about `event` (main thread).
void notify_window_event(const std::shared_ptr<WindowState>& window, const WindowEvent& event);

// Evaluates `script` in the main frame of the window's current document,
// unless the document changed since `generation` (main thread).
void evaluate_in_document(WindowState& window, std::uint64_t generation, const std::string& script);

// The NativeWebView of a live window, for with-webview closures.
class NativeWebViewAccess final : public NativeWebView {
 public:
  explicit NativeWebViewAccess(WindowState& window) : window_(window) {}
  void set_builtin_error_page_enabled(bool enabled) override;
  void on_navigation_completed(NavigationCompleted handler) override;
  void navigate_to_string(const std::string& html) override;

 private:
  WindowState& window_;
};

}  // namespace webshell::detail
