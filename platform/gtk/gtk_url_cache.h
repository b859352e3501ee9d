// The URL cache of the shared web context: its website data, one entry per
// host and kind of data.  The engine's caches (disk, memory, offline
// application cache) are the content entries the dialog deletes; cookies
// and every kind of storage a portal may keep a login in are entries of the
// cookie kind, which stay.
#pragma once
#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "cache/url_cache.h"

namespace zarvok::gtk {

class GtkUrlCache final : public UrlCacheApi {
 public:
  // manager: null for the shared web context's, looked up when first needed.
  explicit GtkUrlCache(WebKitWebsiteDataManager* manager = nullptr);
  ~GtkUrlCache() override;
  GtkUrlCache(const GtkUrlCache&) = delete;
  GtkUrlCache& operator=(const GtkUrlCache&) = delete;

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

  WebKitWebsiteDataManager* Manager();
  bool Fill(Find& find, UrlCacheEntryInfo* entry, std::uint32_t* size);

  WebKitWebsiteDataManager* manager_ = nullptr;
  // The entries of the latest enumeration, by which deletions find their
  // host and kind.
  std::shared_ptr<Snapshot> last_;
  std::uint32_t last_error_ = 0;
};

}  // namespace zarvok::gtk
