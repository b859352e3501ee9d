#include "platform/gtk/gtk_popup.h"

#include <string>

#include "app/url_text.h"
#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_style.h"

namespace zarvok::gtk {
namespace {

constexpr int kDefaultWidth = 1024, kDefaultHeight = 720;

// Presses of the player so far, and the one that last opened a window.
unsigned long long player_actions = 0;
unsigned long long action_spent = ~0ull;

struct Popup {
  GtkWidget* window;
  WebKitWebView* view;
};

void OnReadyToShow(WebKitWebView* view, gpointer data) {
  auto* popup = static_cast<Popup*>(data);
  // Honour the size and place the page asked for, within reason.
  WebKitWindowProperties* props = webkit_web_view_get_window_properties(view);
  GdkRectangle geometry{0, 0, 0, 0};
  webkit_window_properties_get_geometry(props, &geometry);
  const int width = geometry.width >= 200 ? geometry.width : kDefaultWidth;
  const int height = geometry.height >= 150 ? geometry.height : kDefaultHeight;
  gtk_window_set_default_size(GTK_WINDOW(popup->window), width, height);
  if (geometry.width > 0 && geometry.height > 0 && (geometry.x || geometry.y))
    gtk_window_move(GTK_WINDOW(popup->window), geometry.x, geometry.y);
  gtk_window_set_resizable(GTK_WINDOW(popup->window),
                           webkit_window_properties_get_resizable(props));
  const char* uri = webkit_web_view_get_uri(view);
  Trace("popup-shown", {{"url", uri ? uri : ""}});
  gtk_widget_show_all(popup->window);
}

void OnTitle(GObject*, GParamSpec*, gpointer data) {
  auto* popup = static_cast<Popup*>(data);
  const char* title = webkit_web_view_get_title(popup->view);
  const std::string text = ValidUtf8Prefix(title && *title ? title : "Zarvok", 256);
  gtk_window_set_title(GTK_WINDOW(popup->window), text.c_str());
}

}  // namespace

void NotePlayerAction() { ++player_actions; }

GtkWidget* CreatePopupView(WebKitWebView* opener, WebKitNavigationAction* action) {
  if (action_spent == player_actions) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    Trace("popup-refused", {{"url", uri ? uri : ""}});
    return nullptr;  // the page's window.open returns null
  }
  action_spent = player_actions;
  auto* popup = new Popup{};
  popup->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  SetPageColour(popup->view, skin::kPage);
  popup->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_role(GTK_WINDOW(popup->window), "portal-popup");
  gtk_window_set_title(GTK_WINDOW(popup->window), "Zarvok");
  gtk_window_set_position(GTK_WINDOW(popup->window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(popup->window), GTK_WIDGET(popup->view));
  g_signal_connect(popup->view, "ready-to-show", G_CALLBACK(OnReadyToShow), popup);
  g_signal_connect(popup->view, "notify::title", G_CALLBACK(OnTitle), popup);
  // window.close() from the page closes the window like its close button.
  g_signal_connect_swapped(popup->view, "close", G_CALLBACK(gtk_widget_destroy), popup->window);
  g_signal_connect_swapped(popup->window, "destroy",
                           G_CALLBACK(+[](gpointer p) { delete static_cast<Popup*>(p); }),
                           popup);
  // The page may open further windows from here.
  g_signal_connect(popup->view, "create", G_CALLBACK(CreatePopupView), nullptr);
  return GTK_WIDGET(popup->view);
}

}  // namespace zarvok::gtk
