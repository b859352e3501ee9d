#include "platform/gtk/gtk_url_cache.h"

#include <algorithm>
#include <utility>

#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_web_context.h"

namespace zarvok::gtk {
namespace {

// Failure reasons beyond the two the dialog tells apart.
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kGeneralFailure = 31;

// The longest the engine may take over one request before the cache counts
// it as unanswered: a network process that hangs must not leave the dialog
// waiting with it.
constexpr guint kEngineTimeoutMs = 15000;

// The engine's disk cache holds a new entry back for a second before it
// writes it, serves it from there meanwhile, and a clearing drops only what
// is written: an entry stored just before the clearing outlives it.  So the
// disk cache is cleared again once every entry held back then is written.
constexpr guint kDiskCacheWriteDelayMs = 1500;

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

enum Call { kFetch, kClear, kRemove };
constexpr const char* kCallNames[] = {"fetch", "clear", "remove"};

}  // namespace

// One request, shared by the engine's callback and the time limit: the
// first of them reports, the other finds nothing left to report to.  The
// engine's late answer is still finished, which frees what it brought.
struct GtkUrlCache::Request {
  int call;
  Then then;
  guint timer = 0;

  void Report(bool answered, bool ok, GList* records) {
    if (timer) g_source_remove(timer);
    timer = 0;
    Then t = std::move(then);
    then = nullptr;
    if (t) t(answered, ok, records);
  }
};

// One engine call of a commit: the kinds it drops, from these hosts, or
// from every host when there are none; after a wait, when it has one.
struct GtkUrlCache::Step {
  WebKitWebsiteDataTypes types;
  std::vector<WebKitWebsiteData*> records;  // references of the step's own
  guint delay_ms = 0;

  Step(WebKitWebsiteDataTypes t, guint delay) : types(t), delay_ms(delay) {}
  Step(Step&& o) noexcept : types(o.types), records(std::move(o.records)), delay_ms(o.delay_ms) {}
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
  ~Step() {
    for (WebKitWebsiteData* r : records) webkit_website_data_unref(r);
  }
};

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

GtkUrlCache::GtkUrlCache(AppPlatform& app, WebKitWebsiteDataManager* manager)
    : app_(app), manager_(manager) {
  if (manager_) g_object_ref(manager_);
}

GtkUrlCache::~GtkUrlCache() {
  // What the engine answers later finds no one to tell.
  if (sent_) {
    sent_->then = nullptr;
    if (sent_->timer) g_source_remove(sent_->timer);
    sent_->timer = 0;
  }
  if (delay_) g_source_remove(delay_);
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

void GtkUrlCache::Send(int call, const std::function<void(GAsyncReadyCallback, gpointer)>& issue,
                       Then then) {
  using Shared = std::shared_ptr<Request>;
  auto request = std::make_shared<Request>();
  request->call = call;
  request->then = std::move(then);
  request->timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, kEngineTimeoutMs,
      +[](gpointer data) -> gboolean {
        Request& r = **static_cast<Shared*>(data);
        Trace("cache-engine", {{"call", kCallNames[r.call]}, {"answered", "0"}});
        r.timer = 0;  // this source ends as it returns
        r.Report(false, false, nullptr);
        return G_SOURCE_REMOVE;
      },
      new Shared(request), +[](gpointer data) { delete static_cast<Shared*>(data); });
  sent_ = request;
  issue(
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Shared> r(static_cast<Shared*>(data));
        auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
        GError* error = nullptr;
        GList* records = nullptr;
        bool ok = false;
        switch ((*r)->call) {
          case kFetch:
            records = webkit_website_data_manager_fetch_finish(manager, result, &error);
            ok = error == nullptr;
            break;
          case kClear:
            ok = webkit_website_data_manager_clear_finish(manager, result, &error);
            break;
          default:
            ok = webkit_website_data_manager_remove_finish(manager, result, &error);
            break;
        }
        g_clear_error(&error);
        Trace("cache-engine", {{"call", kCallNames[(*r)->call]}, {"answered", "1"},
                               {"ok", ok ? "1" : "0"}, {"late", (*r)->then ? "0" : "1"}});
        (*r)->Report(true, ok, records);
        g_list_free_full(records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
      },
      new Shared(request));
}

void GtkUrlCache::Report(const Done& done, bool answered) {
  Guarded(app_, [&] { done(answered); });
}

void GtkUrlCache::SnapshotUrlCache(Done done) {
  collected_.clear();
  Send(
      kFetch,
      [this](GAsyncReadyCallback callback, gpointer data) {
        webkit_website_data_manager_fetch(Manager(), AllKinds(), nullptr, callback, data);
      },
      [this, done = std::move(done)](bool answered, bool ok, GList* records) {
        sent_.reset();
        last_.reset();
        if (ok) {
          auto snapshot = std::make_shared<Snapshot>();
          // The engine writes a cache entry to disk a while after its load
          // (a script loaded 0.2 s before the click was not yet there), and
          // a removal by host only finds what is on disk: the entry survived
          // and was served afterwards.  So each kind of cache is listed first
          // as a whole, under the host "*", whose deletion clears that kind
          // for every host, written or still to be written.  The hosts
          // follow as the engine reports them.
          for (const Kind& k : kKinds)
            if (!k.kept) snapshot->items.push_back({std::string(k.name) + ":*", 0u, nullptr, &k});
          for (GList* l = records; l; l = l->next) {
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
        }
        Report(done, answered);
      });
}

// The deletions as few engine calls, one after another: the kinds cleared
// as a whole in one, then each kind's hosts not already covered by it.
// A clearing of the disk cache is repeated once what it held back then is
// written.  The answer is the last call's; a failed call goes unsaid, as a
// refused deletion does, but one never answered ends the commit.
void GtkUrlCache::CommitUrlCacheDeletions(Done done) {
  auto steps = std::make_shared<std::vector<Step>>();
  std::vector<std::size_t> collected;
  collected.swap(collected_);
  if (last_) {
    int whole = 0;
    for (std::size_t i : collected)
      if (!last_->items[i].record) whole |= last_->items[i].kind->type;
    if (whole) {
      steps->emplace_back(static_cast<WebKitWebsiteDataTypes>(whole), 0u);
      if (whole & WEBKIT_WEBSITE_DATA_DISK_CACHE)
        steps->emplace_back(WEBKIT_WEBSITE_DATA_DISK_CACHE, kDiskCacheWriteDelayMs);
    }
    for (const Kind& k : kKinds) {
      if (k.kept || (whole & k.type)) continue;
      Step step(k.type, 0u);
      for (std::size_t i : collected) {
        const auto& item = last_->items[i];
        if (item.record && item.kind == &k) step.records.push_back(webkit_website_data_ref(item.record));
      }
      if (!step.records.empty()) steps->push_back(std::move(step));
    }
  }
  RunSteps(steps, 0, std::move(done));
}

void GtkUrlCache::RunSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next, Done done,
                           bool waited) {
  if (next == steps->size()) return Report(done, true);
  const Step& step = (*steps)[next];
  if (step.delay_ms && !waited) {
    auto* resume = new std::function<void()>([this, steps, next, done] {
      delay_ = 0;
      RunSteps(steps, next, done, true);
    });
    delay_ = g_timeout_add_full(
        G_PRIORITY_DEFAULT, step.delay_ms,
        +[](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        resume, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    return;
  }
  Send(
      step.records.empty() ? kClear : kRemove,
      [this, &step](GAsyncReadyCallback callback, gpointer data) {
        if (step.records.empty()) {
          webkit_website_data_manager_clear(Manager(), step.types, 0, nullptr, callback, data);
          return;
        }
        GList* list = nullptr;
        for (auto it = step.records.rbegin(); it != step.records.rend(); ++it)
          list = g_list_prepend(list, *it);
        webkit_website_data_manager_remove(Manager(), step.types, list, nullptr, callback, data);
        g_list_free(list);
      },
      [this, steps, next, done](bool answered, bool, GList*) {
        sent_.reset();
        if (!answered) return Report(done, false);
        RunSteps(steps, next + 1, done);
      });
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
  if (!last_) {
    last_error_ = kGeneralFailure;
    return nullptr;
  }
  auto find = std::make_unique<Find>(Find{last_, 0});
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
  collected_.push_back(static_cast<std::size_t>(it - items.begin()));
  return true;
}

}  // namespace zarvok::gtk
