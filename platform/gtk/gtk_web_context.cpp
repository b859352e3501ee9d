#include "platform/gtk/gtk_web_context.h"

#include <string>

namespace zarvok::gtk {
namespace {

std::string UnderDir(const char* base, const char* leaf) {
  gchar* p = g_build_filename(base, "zarvok-launcher", leaf, nullptr);
  std::string s(p);
  g_free(p);
  return s;
}

}  // namespace

WebKitWebContext* SharedWebContext() {
  static WebKitWebContext* context = [] {
    const std::string data = UnderDir(g_get_user_data_dir(), nullptr);
    const std::string cache = UnderDir(g_get_user_cache_dir(), nullptr);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* ctx = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    // Must be decided before the first web process starts.
    webkit_web_context_set_sandbox_enabled(ctx, TRUE);
    // Cookies live in memory unless told otherwise; portals keep the login in
    // them, so they go to disk like any browser's.
    g_mkdir_with_parents(data.c_str(), 0700);
    const std::string cookies = UnderDir(g_get_user_data_dir(), "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(ctx),
                                                 cookies.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return ctx;
  }();
  return context;
}

}  // namespace zarvok::gtk
