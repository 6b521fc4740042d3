// The shell's own drop handler: drops that come from outside the program and
// carry addresses or files are taken by the shell, so the engine does not
// navigate the view to them. Drags inside the page stay the engine's.
#include "window_parts.hpp"

namespace webshell::detail {
namespace {

bool carries_addresses(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr; target = target->next) {
    GCharPtr name(gdk_atom_name(GDK_POINTER_TO_ATOM(target->data)));
    const std::string_view type = name ? name.get() : "";
    if (type == "text/uri-list" || type == "_NETSCAPE_URL" || type == "text/x-moz-url") return true;
  }
  return false;
}

bool taken(GdkDragContext* context) {
  return gtk_drag_get_source_widget(context) == nullptr && carries_addresses(context);
}

gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!taken(context)) return FALSE;
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  if (!taken(context)) return FALSE;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

void on_drag_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  // The engine never saw this drag enter; it must not see it leave either.
  if (taken(context)) g_signal_stop_emission_by_name(widget, "drag-leave");
}

}  // namespace

void take_external_drops(WebKitWebView* view) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_drag_leave), nullptr);
}

}  // namespace webshell::detail
