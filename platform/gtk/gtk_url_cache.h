// The URL cache of the shared web context: its website data, one entry per
// host and kind of data.  The engine's caches (disk, memory, offline
// application cache) are the content entries the dialog deletes; cookies
// and every kind of storage a portal may keep a login in are entries of the
// cookie kind, which stay.
//
// The engine answers through the main loop; each request has a time limit
// of its own, so that a network process that hangs leaves the dialog with
// an answer, never waiting.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform.h"
#include "cache/url_cache.h"

namespace zarvok::gtk {

class GtkUrlCache final : public UrlCacheApi {
 public:
  // manager: null for the shared web context's, looked up when first needed.
  // Answers reach the core through app's guard.
  explicit GtkUrlCache(AppPlatform& app, WebKitWebsiteDataManager* manager = nullptr);
  ~GtkUrlCache() override;
  GtkUrlCache(const GtkUrlCache&) = delete;
  GtkUrlCache& operator=(const GtkUrlCache&) = delete;

  void SnapshotUrlCache(Done done) override;
  void CommitUrlCacheDeletions(Done done) override;
  UrlCacheFindHandle FindFirstUrlCacheEntry(const char* search_pattern, UrlCacheEntryInfo* entry,
                                            std::uint32_t* size) override;
  bool FindNextUrlCacheEntry(UrlCacheFindHandle find, UrlCacheEntryInfo* entry,
                             std::uint32_t* size) override;
  bool DeleteUrlCacheEntry(const char* url) override;
  void FindCloseUrlCache(UrlCacheFindHandle find) override;
  std::uint32_t GetLastError() const override { return last_error_; }

 private:
  struct Snapshot;
  struct Find;
  struct Request;
  struct Step;
  // answered: the engine's answer came within the limit; ok: it reported
  // success; records: a fetch's answer, the engine's, only for the call.
  using Then = std::function<void(bool answered, bool ok, GList* records)>;

  WebKitWebsiteDataManager* Manager();
  bool Fill(Find& find, UrlCacheEntryInfo* entry, std::uint32_t* size);
  // Sends one request through issue(callback, data) under the time limit.
  void Send(int call, const std::function<void(GAsyncReadyCallback, gpointer)>& issue, Then then);
  void RunSteps(std::shared_ptr<std::vector<Step>> steps, std::size_t next, Done done,
                bool waited = false);
  void Report(const Done& done, bool answered);

  AppPlatform& app_;
  WebKitWebsiteDataManager* manager_ = nullptr;
  // The entries of the latest snapshot, which enumerations walk and by
  // which deletions find their host and kind; null before the first, or
  // when the engine could not list them.
  std::shared_ptr<Snapshot> last_;
  std::vector<std::size_t> collected_;  // deletions, as places in last_
  std::shared_ptr<Request> sent_;       // the request the engine has now
  guint delay_ = 0;                     // a step waiting for the disk cache
  std::uint32_t last_error_ = 0;
};

}  // namespace zarvok::gtk
