// The URL cache as the cache dialog walks it: a find-first/find-next
// enumeration that fills a caller's buffer and reports the size it needs
// when the buffer is too small, and deletion by an entry's address.  On
// Linux the entries are the web engine's website data (platform/gtk); the
// tests use an in-memory one (platform/sim).
//
// The engine answers only through the main loop, so the two requests that
// need it are asynchronous: taking a snapshot of what the cache holds, and
// carrying out the deletions.  The enumeration in between walks the snapshot
// and a deletion only collects, so the walk itself never waits.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace zarvok {

// The reasons a request fails that the dialog tells apart.
constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
constexpr std::uint32_t ERROR_NO_MORE_ITEMS = 259;
// Entry type flag of the entries that hold cookies and the like: left alone.
constexpr std::uint32_t COOKIE_CACHE_ENTRY = 0x00100000;

// The head of an entry buffer.  The strings it points to lie in the same
// buffer, after the head, so the whole entry moves and dies with the buffer.
struct UrlCacheEntryInfo {
  std::uint32_t dwStructSize;      // the caller writes the buffer's size here
  const char* lpszSourceUrlName;   // zero-terminated
  std::uint32_t CacheEntryType;
};

// An open enumeration; null when none could be started.
using UrlCacheFindHandle = void*;

class UrlCacheApi {
 public:
  // answered is false when the cache did not answer in time: nothing can be
  // said then of what it holds.  Called once, later, from the main loop;
  // never from within the request.
  using Done = std::function<void(bool answered)>;

  virtual ~UrlCacheApi() = default;

  // Takes the snapshot that the enumerations which follow walk, and forgets
  // deletions collected and not yet carried out.
  virtual void SnapshotUrlCache(Done done) = 0;
  // Carries out the deletions collected since the snapshot, all in one
  // request.
  virtual void CommitUrlCacheDeletions(Done done) = 0;

  // *size is the room in entry, in bytes.  On a failure for want of room,
  // *size becomes the room the entry needs and the enumeration stays where
  // it was, so the same entry comes again on the next request.
  virtual UrlCacheFindHandle FindFirstUrlCacheEntry(const char* search_pattern,
                                                    UrlCacheEntryInfo* entry,
                                                    std::uint32_t* size) = 0;
  virtual bool FindNextUrlCacheEntry(UrlCacheFindHandle find, UrlCacheEntryInfo* entry,
                                     std::uint32_t* size) = 0;
  // Collects the deletion of an entry of the snapshot; false when the entry
  // cannot be deleted (unknown, or not the caller's to delete).
  virtual bool DeleteUrlCacheEntry(const char* url) = 0;
  virtual void FindCloseUrlCache(UrlCacheFindHandle find) = 0;
  // Why the last failing request failed.
  virtual std::uint32_t GetLastError() const = 0;
};

// For implementations: the room one entry takes.
std::uint32_t UrlCacheEntrySize(const std::string& url, std::uint32_t extra = 0);

// For implementations: writes one entry (head, address, then extra bytes of
// the implementation's own) into entry.  When *size is too small nothing is
// written, *size becomes the room needed and the result is false; otherwise
// *size becomes the room used.
bool WriteUrlCacheEntry(const std::string& url, std::uint32_t type, UrlCacheEntryInfo* entry,
                        std::uint32_t* size, std::uint32_t extra = 0);

}  // namespace zarvok
