// Building a window: a GtkWindow holding one WebKitWebView with a content
// manager of its own that carries the page API and the window's scripts.
#include <cmath>

#include "address_check.hpp"
#include "asset_scheme.hpp"
#include "window_parts.hpp"

namespace webshell::detail {
namespace {

// Rounds to the nearest whole pixel, halves away from zero: 800.5 becomes 801.
int logical_pixels(double value) { return static_cast<int>(std::lround(value)); }

// The script runs in the main frame only, before the document's own scripts. The two null lists
// put no limit on the addresses it runs for. The manager takes its own reference, so the one from
// the constructor is given back here.
void add_top_frame_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// The address the window opens: a remote address as given, or the asset
// scheme's address of an embedded asset.
Result<std::string> content_address(const WindowBuilder& builder) {
  // A url wins when both it and an asset path are set; with neither, the window opens blank.
  if (builder.url) {
    auto address = loadable_address(*builder.url);
    if (!address) return Error{"window " + builder.label + ": invalid address " + *builder.url};
    return std::move(*address);
  }
  if (builder.asset_path) return asset_url(*builder.asset_path);
  return std::string("about:blank");
}

}  // namespace

// The label and the address are checked before the state is registered or a widget is made, so a
// refused builder leaves nothing behind.
Result<Window> build_window_on_main(AppState& app, WindowBuilder builder) {
  if (builder.label.empty()) return Error{"a window needs a label"};
  auto address = content_address(builder);
  if (!address) return Error{address.error()};
  auto state = std::make_shared<WindowState>();
  state->label = builder.label;
  state->app = app.weak_from_this();
  state->native = std::make_unique<NativeWebViewAccess>(*state);
  {
    // The search and the insertion share one lock, so two builds cannot both claim a label. From
    // here on the label counts as taken, though the widgets do not exist yet.
    std::lock_guard lock(app.mutex);
    for (const auto& existing : app.windows) {
      if (existing->label == builder.label)
        return Error{"a window labelled " + builder.label + " already exists"};
    }
    app.windows.push_back(state);
  }

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  for (const std::string& script : app.page_scripts) add_top_frame_script(manager, script);
  for (const std::string& script : builder.init_scripts) add_top_frame_script(manager, script);
  // The receiver is connected before the channel's name is registered, so that no message arrives
  // unheard.
  connect_command_channel(manager, state);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, message_channel, nullptr);

  // Both properties can be set only at construction, hence g_object_new with the two together.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app.web_context.get(),
                                            "user-content-manager", manager, nullptr));
  g_object_unref(manager);  // the view holds it
  state->view = view;
  // Connected before the load below starts, because the request count and the navigation result of
  // the first page come from these signals.
  connect_webview_events(view, state);
  watch_navigation_outcomes(view, state);
  if (builder.drag_drop_handler) take_external_drops(view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  state->window = window;
  gtk_window_set_title(GTK_WINDOW(window), builder.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), logical_pixels(builder.width),
                              logical_pixels(builder.height));
  if (builder.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = logical_pixels(builder.min_size->first);
    geometry.min_height = logical_pixels(builder.min_size->second);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(GTK_WINDOW(window), builder.resizable);
  if (!builder.resizable) {
    // A window that cannot be resized takes its child's request as its size.
    gtk_widget_set_size_request(GTK_WIDGET(view), logical_pixels(builder.width),
                                logical_pixels(builder.height));
  }
  gtk_window_set_decorated(GTK_WINDOW(window), builder.decorated);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), builder.focused);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  connect_window_events(window, state);
  // Showing a GTK window does not show its child, so the view is shown on its own, also in a
  // window that stays hidden.
  gtk_widget_show(GTK_WIDGET(view));
  if (builder.maximized) gtk_window_maximize(GTK_WINDOW(window));

  // The page loads even when the window is not shown, so a hidden window can be ready by the time
  // it appears.
  webkit_web_view_load_uri(view, address->c_str());
  if (builder.visible) {
    if (builder.focused) {
      gtk_window_present(GTK_WINDOW(window));
    } else {
      gtk_widget_show(window);
    }
  }
  return Window(state);
}

}  // namespace webshell::detail
