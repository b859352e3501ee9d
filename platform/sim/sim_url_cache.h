// A URL cache and a Flash cache in memory.  The URL cache enumerates a
// snapshot of its entries as the platform's does, refuses a buffer that is
// too small without moving on, and records every request with the room it
// was given, so that a test can see how the walk sized its buffer.  Its
// snapshot and its deletions are answered only when the test says so, as
// the engine answers through the main loop.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cache/flash_cache.h"
#include "cache/url_cache.h"

namespace zarvok::sim {

class SimUrlCache final : public UrlCacheApi {
 public:
  struct Entry {
    std::string url;
    std::uint32_t type = 0;
    std::uint32_t extra = 0;    // bytes of record beyond the address
    bool delete_fails = false;  // e.g. the entry is in use
    std::uint32_t delete_error = 5;  // why it fails: access denied by default
  };
  struct Request {
    std::string what;      // "first", "next"
    std::uint32_t room;    // the room the caller said it had
    std::string url;       // the entry handed out, "" when none was
    std::uint32_t error;   // 0 on success
  };

  explicit SimUrlCache(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  ~SimUrlCache() override;

  // --- UrlCacheApi ---
  void SnapshotUrlCache(Done done) override;
  void CommitUrlCacheDeletions(Done done) override;
  UrlCacheFindHandle FindFirstUrlCacheEntry(const char* search_pattern, UrlCacheEntryInfo* entry,
                                            std::uint32_t* size) override;
  bool FindNextUrlCacheEntry(UrlCacheFindHandle find, UrlCacheEntryInfo* entry,
                             std::uint32_t* size) override;
  bool DeleteUrlCacheEntry(const char* url) override;
  void FindCloseUrlCache(UrlCacheFindHandle find) override;
  std::uint32_t GetLastError() const override { return last_error_; }

  // --- test side ---
  // Answers the requests made so far, and those the answers make, in order;
  // returns how many.
  int Answer();
  std::size_t Waiting() const { return waiting_.size(); }

  std::vector<Entry> entries;  // what the cache holds, in enumeration order
  // A request of this kind is answered as one the platform gave up on.
  enum class Silent { None, Snapshot, Commit } silent = Silent::None;
  // The find request with this index (0 is the first) fails with this error.
  std::optional<std::pair<std::size_t, std::uint32_t>> fail_request;

  std::vector<Request> requests;
  std::vector<std::string> deleted;  // deletions carried out, in order
  int finds_started = 0;
  int finds_closed = 0;
  bool misuse = false;  // a request on a handle that is not open

 private:
  struct Find {
    std::vector<Entry> snapshot;
    std::size_t next = 0;
  };
  bool Fill(Find& f, const char* what, UrlCacheEntryInfo* entry, std::uint32_t* size);

  std::vector<std::string>* journal_;
  std::deque<std::function<void()>> waiting_;
  std::vector<Entry> snapshot_;
  std::vector<std::string> collected_;
  std::set<Find*> open_;
  std::uint32_t last_error_ = 0;
};

class SimFlashCache final : public FlashCacheApi {
 public:
  explicit SimFlashCache(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  void ClearFlashCache() override {
    ++clears;
    if (journal_) journal_->push_back("flash.clear");
  }
  int clears = 0;

 private:
  std::vector<std::string>* journal_;
};

}  // namespace zarvok::sim
