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

void OnTitle(GObject*, GParamSpec*, gpointer data) {
  auto* popup = static_cast<Popup*>(data);
  const char* title = webkit_web_view_get_title(popup->view);
  const std::string text = ValidUtf8Prefix(title && *title ? title : "Zarvok", 256);
  gtk_window_set_title(GTK_WINDOW(popup->window), text.c_str());
}

}  // namespace

void NotePlayerAction() { ++player_actions; }

GtkWidget* CreatePopupView(WebKitWebView* opener, WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  if (action_spent == player_actions) {
    Trace("popup-refused", {{"url", uri ? uri : ""}});
    return nullptr;  // the page's window.open returns null
  }
  if (!request || !uri || !*uri) return nullptr;
  action_spent = player_actions;
  // A view that shares the opener's web process (one the engine makes for
  // the page, or one made related to the opener) runs the opener's scripts
  // and posts to its message channel, whatever content manager it is
  // given: a game-start link clicked in it would reach the launcher's
  // navigation rules.  So the pop-up is a view of the program's own, in a
  // web process of its own with no scripts and no channel, that loads what
  // the page asked for; the page's window.open returns null.  The shared
  // context keeps the player's cookies.
  auto* popup = new Popup{};
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  popup->view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_view_get_context(opener), "settings",
      webkit_web_view_get_settings(opener), "user-content-manager", content, nullptr));
  g_object_unref(content);
  SetPageColour(popup->view, skin::kPage);
  popup->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_role(GTK_WINDOW(popup->window), "portal-popup");
  gtk_window_set_title(GTK_WINDOW(popup->window), "Zarvok");
  gtk_window_set_default_size(GTK_WINDOW(popup->window), kDefaultWidth, kDefaultHeight);
  gtk_window_set_position(GTK_WINDOW(popup->window), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(popup->window), GTK_WIDGET(popup->view));
  g_signal_connect(popup->view, "notify::title", G_CALLBACK(OnTitle), popup);
  g_signal_connect(popup->view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer) {
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     const char* page = webkit_web_view_get_uri(view);
                     Trace("popup-complete", {{"url", page ? page : ""}});
                   }),
                   nullptr);
  // window.close() from the page closes the window like its close button.
  g_signal_connect_swapped(popup->view, "close", G_CALLBACK(gtk_widget_destroy), popup->window);
  g_signal_connect_swapped(popup->window, "destroy",
                           G_CALLBACK(+[](gpointer p) { delete static_cast<Popup*>(p); }),
                           popup);
  // The page may open further windows from here.
  g_signal_connect(popup->view, "create", G_CALLBACK(CreatePopupView), nullptr);
  // The engine's request carries a form's method and body.
  webkit_web_view_load_request(popup->view, request);
  Trace("popup-shown", {{"url", uri}});
  gtk_widget_show_all(popup->window);
  return nullptr;
}

}  // namespace zarvok::gtk
