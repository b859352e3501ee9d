// The floor for any launcher on this engine: one window, one web view, one
// page, nothing else.  It runs the web process in the same sandbox as the
// launcher, so that the two are compared like with like.  Takes the address
// to load as its only argument.  F5 reloads the page the way the launcher's
// game window does: a new load of the current address, not the engine's
// reload, so that a reload benchmark asks the same of both.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

// The launcher's event trace format, for the start-up timeline: when
// ZARVOK_EVENT_TRACE names a file, the moments main() starts and the page
// is asked for.  One getenv otherwise.
void Mark(const char* event, const char* url = nullptr) {
  static const char* path = g_getenv("ZARVOK_EVENT_TRACE");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "{\"event\":\"%s\",\"ms\":%lld,\"view\":\"launcher\",\"url\":\"%s\"}\n", event,
                 static_cast<long long>(g_get_monotonic_time() / 1000), url ? url : "");
    std::fclose(f);
  }
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer view) {
  if (event->keyval != GDK_KEY_F5) return FALSE;
  WebKitWebView* web_view = WEBKIT_WEB_VIEW(view);
  const gchar* uri = webkit_web_view_get_uri(web_view);
  // Copied first: the view's address changes as the load starts.
  gchar* again = g_strdup(uri);
  if (again) webkit_web_view_load_uri(web_view, again);
  g_free(again);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  Mark("start");
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  // The same guard as the launcher's: the sandbox aborts without this folder
  // when an accessibility bus is reachable.
  gchar* at_spi = g_build_filename(g_get_user_cache_dir(), "at-spi", nullptr);
  g_mkdir_with_parents(at_spi, 0700);
  g_free(at_spi);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1134, 691);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  // The window sees a key before the view does.
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  Mark("navigate", argv[1]);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
