#include "platform/gtk/gtk_web_context.h"

#include <glib/gstdio.h>

#include <string>

#include "platform/gtk/gtk_download.h"

namespace zarvok::gtk {
namespace {

// base/a/b; b may be null.
std::string Path(const char* base, const char* a, const char* b = nullptr) {
  gchar* p = g_build_filename(base, a, b, nullptr);
  std::string s(p);
  g_free(p);
  return s;
}

}  // namespace

WebKitWebContext* SharedWebContext() {
  static WebKitWebContext* context = [] {
    // When an accessibility bus is reachable, the sandbox binds
    // $XDG_CACHE_HOME/at-spi into its D-Bus proxy and aborts the whole
    // program if the folder is missing, as it is for a new user whose
    // accessibility bus lives elsewhere.  An empty folder is harmless.
    const std::string at_spi = Path(g_get_user_cache_dir(), "at-spi");
    g_mkdir_with_parents(at_spi.c_str(), 0700);
    const std::string data = Path(g_get_user_data_dir(), "zarvok-launcher");
    const std::string cache = Path(g_get_user_cache_dir(), "zarvok-launcher");
    // What the engine caches tells which pages the player visited; like the
    // data folder, it is the player's alone.  The engine makes the files in
    // it readable by all, so the folder is what keeps them private, also
    // one left open by an earlier version.
    g_mkdir_with_parents(cache.c_str(), 0700);
    g_chmod(cache.c_str(), 0700);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* ctx = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    // Must be decided before the first web process starts.
    webkit_web_context_set_sandbox_enabled(ctx, TRUE);
    OfferDownloads(ctx);
    // Cookies live in memory unless told otherwise; portals keep the login in
    // them, so they go to disk like any browser's.
    g_mkdir_with_parents(data.c_str(), 0700);
    const std::string cookies = Path(g_get_user_data_dir(), "zarvok-launcher", "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(ctx),
                                                 cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return ctx;
  }();
  return context;
}

}  // namespace zarvok::gtk
