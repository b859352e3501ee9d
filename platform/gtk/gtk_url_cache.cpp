#include "platform/gtk/gtk_url_cache.h"

#include <algorithm>

#include "platform/gtk/gtk_input_hold.h"
#include "platform/gtk/gtk_web_context.h"

namespace zarvok::gtk {
namespace {

// Failure reasons beyond the two the dialog tells apart.
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kGeneralFailure = 31;

// The engine answers through the main loop; a network process that hangs
// must not hang the dialog with it.
constexpr int kEngineTimeoutMs = 15000;

// The engine's disk cache holds a new entry back for a second before it
// writes it, serves it from there meanwhile, and a clearing drops only what
// is written: an entry stored just before the clearing outlives it.  So the
// disk cache is cleared again once every entry held back then is written.
constexpr int kDiskCacheWriteDelayMs = 1500;

// Every kind of website data the engine keeps, as the enumeration shows it.
// Only the caches are content: deleting HSTS would weaken the security of
// later visits, and the rest is where a portal keeps its login.
struct Kind {
  WebKitWebsiteDataTypes type;
  const char* name;  // the address's scheme
  bool kept;
};
constexpr Kind kKinds[] = {
    // type                                           name                          kept
    {WEBKIT_WEBSITE_DATA_MEMORY_CACHE,                "memory-cache",               false},
    {WEBKIT_WEBSITE_DATA_DISK_CACHE,                  "disk-cache",                 false},
    {WEBKIT_WEBSITE_DATA_OFFLINE_APPLICATION_CACHE,   "offline-application-cache",  false},
    {WEBKIT_WEBSITE_DATA_COOKIES,                     "cookies",                    true},
    {WEBKIT_WEBSITE_DATA_SESSION_STORAGE,             "session-storage",            true},
    {WEBKIT_WEBSITE_DATA_LOCAL_STORAGE,               "local-storage",              true},
    {WEBKIT_WEBSITE_DATA_INDEXEDDB_DATABASES,         "indexeddb",                  true},
    {WEBKIT_WEBSITE_DATA_WEBSQL_DATABASES,            "websql",                     true},
    {WEBKIT_WEBSITE_DATA_DOM_CACHE,                   "dom-cache",                  true},
    {WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, "service-workers",           true},
    {WEBKIT_WEBSITE_DATA_HSTS_CACHE,                  "hsts",                       true},
    {WEBKIT_WEBSITE_DATA_PLUGIN_DATA,                 "plugin-data",                true},
    {WEBKIT_WEBSITE_DATA_DEVICE_ID_HASH_SALT,         "device-id-salt",             true},
    {WEBKIT_WEBSITE_DATA_ITP,                         "itp",                        true},
};

WebKitWebsiteDataTypes AllKinds() {
  int all = 0;
  for (const Kind& k : kKinds) all |= k.type;
  return static_cast<WebKitWebsiteDataTypes>(all);
}

// One request to the engine.  Its answer may come after the wait gave up,
// so the state is shared with the callback, which frees its own share.
struct Request {
  bool done = false;
  bool ok = false;
  GList* records = nullptr;  // a fetch's answer, owned
  ~Request() { g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref)); }
};
using Shared = std::shared_ptr<Request>;

void OnFetched(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Shared> request(static_cast<Shared*>(data));
  GError* error = nullptr;
  (*request)->records =
      webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  (*request)->ok = error == nullptr;
  g_clear_error(&error);
  (*request)->done = true;
}

void OnCleared(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Shared> request(static_cast<Shared*>(data));
  GError* error = nullptr;
  (*request)->ok =
      webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  g_clear_error(&error);
  (*request)->done = true;
}

void OnRemoved(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Shared> request(static_cast<Shared*>(data));
  GError* error = nullptr;
  (*request)->ok =
      webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  g_clear_error(&error);
  (*request)->done = true;
}

// Waits for a request; false when the engine did not answer in time.
bool Await(const Shared& request) {
  return WaitUntil([&] { return request->done; }, kEngineTimeoutMs);
}

}  // namespace

struct GtkUrlCache::Snapshot {
  struct Item {
    std::string url;
    std::uint32_t type;
    WebKitWebsiteData* record;  // a reference of its own; null for the whole kind
    const Kind* kind;
  };
  std::vector<Item> items;
  ~Snapshot() {
    for (auto& i : items)
      if (i.record) webkit_website_data_unref(i.record);
  }
};

struct GtkUrlCache::Find {
  std::shared_ptr<Snapshot> snapshot;
  std::size_t next = 0;
};

GtkUrlCache::GtkUrlCache(WebKitWebsiteDataManager* manager) : manager_(manager) {
  if (manager_) g_object_ref(manager_);
}

GtkUrlCache::~GtkUrlCache() {
  last_.reset();
  if (manager_) g_object_unref(manager_);
}

WebKitWebsiteDataManager* GtkUrlCache::Manager() {
  if (!manager_) {
    manager_ = webkit_web_context_get_website_data_manager(SharedWebContext());
    g_object_ref(manager_);
  }
  return manager_;
}

bool GtkUrlCache::Fill(Find& find, UrlCacheEntryInfo* entry, std::uint32_t* size) {
  if (find.next >= find.snapshot->items.size()) {
    last_error_ = ERROR_NO_MORE_ITEMS;
    return false;
  }
  const auto& item = find.snapshot->items[find.next];
  if (!WriteUrlCacheEntry(item.url, item.type, entry, size)) {
    last_error_ = ERROR_INSUFFICIENT_BUFFER;
    return false;
  }
  ++find.next;
  return true;
}

UrlCacheFindHandle GtkUrlCache::FindFirstUrlCacheEntry(const char*, UrlCacheEntryInfo* entry,
                                                       std::uint32_t* size) {
  auto request = std::make_shared<Request>();
  webkit_website_data_manager_fetch(Manager(), AllKinds(), nullptr, OnFetched,
                                    new Shared(request));
  if (!Await(request)) {
    last_error_ = ERROR_TIMEOUT;
    return nullptr;
  }
  if (!request->ok) {
    last_error_ = kGeneralFailure;
    return nullptr;
  }
  auto snapshot = std::make_shared<Snapshot>();
  // The engine writes a cache entry to disk a while after its load (a
  // script loaded 0.2 s before the click was not yet there), and a removal
  // by host only finds what is on disk: the entry survived and was served
  // afterwards.  So each kind of cache is listed first as a whole, under
  // the host "*", whose deletion clears that kind for every host, written
  // or still to be written.  The hosts follow as the engine reports them.
  for (const Kind& k : kKinds)
    if (!k.kept) snapshot->items.push_back({std::string(k.name) + ":*", 0u, nullptr, &k});
  for (GList* l = request->records; l; l = l->next) {
    auto* record = static_cast<WebKitWebsiteData*>(l->data);
    const int types = webkit_website_data_get_types(record);
    const char* host = webkit_website_data_get_name(record);
    for (const Kind& k : kKinds) {
      if (!(types & k.type)) continue;
      snapshot->items.push_back({std::string(k.name) + ":" + (host ? host : ""),
                                 k.kept ? COOKIE_CACHE_ENTRY : 0u,
                                 webkit_website_data_ref(record), &k});
    }
  }
  last_ = snapshot;
  auto find = std::make_unique<Find>(Find{snapshot, 0});
  if (!Fill(*find, entry, size)) return nullptr;
  return find.release();
}

bool GtkUrlCache::FindNextUrlCacheEntry(UrlCacheFindHandle handle, UrlCacheEntryInfo* entry,
                                        std::uint32_t* size) {
  return Fill(*static_cast<Find*>(handle), entry, size);
}

void GtkUrlCache::FindCloseUrlCache(UrlCacheFindHandle handle) {
  delete static_cast<Find*>(handle);
}

// Only a cache goes, whatever the caller asks: cookies and storage are not
// this enumeration's to delete.
bool GtkUrlCache::DeleteUrlCacheEntry(const char* url) {
  if (!url || !last_) {
    last_error_ = kFileNotFound;
    return false;
  }
  const auto& items = last_->items;
  const auto it = std::find_if(items.begin(), items.end(),
                               [&](const Snapshot::Item& i) { return i.url == url; });
  if (it == items.end()) {
    last_error_ = kFileNotFound;
    return false;
  }
  if (it->kind->kept) {
    last_error_ = kAccessDenied;
    return false;
  }
  auto request = std::make_shared<Request>();
  if (it->record) {
    GList one{it->record, nullptr, nullptr};
    webkit_website_data_manager_remove(Manager(), it->kind->type, &one, nullptr, OnRemoved,
                                       new Shared(request));
  } else {
    webkit_website_data_manager_clear(Manager(), it->kind->type, 0, nullptr, OnCleared,
                                      new Shared(request));
  }
  if (!Await(request)) {
    last_error_ = ERROR_TIMEOUT;
    return false;
  }
  if (request->ok && !it->record && it->kind->type == WEBKIT_WEBSITE_DATA_DISK_CACHE) {
    WaitUntil([] { return false; }, kDiskCacheWriteDelayMs);
    request = std::make_shared<Request>();
    webkit_website_data_manager_clear(Manager(), it->kind->type, 0, nullptr, OnCleared,
                                      new Shared(request));
    if (!Await(request)) {
      last_error_ = ERROR_TIMEOUT;
      return false;
    }
  }
  if (!request->ok) last_error_ = kGeneralFailure;
  return request->ok;
}

}  // namespace zarvok::gtk
