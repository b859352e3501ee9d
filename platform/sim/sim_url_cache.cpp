/*
 * Stands in for the platform URL cache in tests. Finds walk a copy of the last snapshot, while
 * deletions are checked against snapshot_, collected, and applied to entries at commit. Snapshot
 * and commit replies are queued closures that run only when Answer is called. Each find request on
 * an open handle is appended to requests and sets last_error_.
 */
#include "platform/sim/sim_url_cache.h"

#include <algorithm>
#include <cstring>

namespace zarvok::sim {
namespace {

constexpr std::uint32_t kInvalidHandle = 6;
constexpr std::uint32_t kFileNotFound = 2;

}  // namespace

SimUrlCache::~SimUrlCache() {
  // Handles that were never closed are freed here.
  for (Find* f : open_) delete f;
}

void SimUrlCache::SnapshotUrlCache(Done done) {
  waiting_.push_back([this, done = std::move(done)] {
    if (journal_) journal_->push_back("url-cache.snapshot");
    // Answering a snapshot drops the deletions collected before it, whether or not the snapshot
    // succeeds.
    collected_.clear();
    if (silent == Silent::Snapshot) return done(false);
    snapshot_ = entries;
    done(true);
  });
}

void SimUrlCache::CommitUrlCacheDeletions(Done done) {
  std::vector<std::string> batch;
  // The batch is taken when the call is made, so deletions made after this call wait for the next
  // commit; a silent commit discards this batch.
  batch.swap(collected_);
  waiting_.push_back([this, batch = std::move(batch), done = std::move(done)] {
    if (silent == Silent::Commit) return done(false);
    for (const std::string& url : batch) {
      auto it = std::find_if(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.url == url; });
      if (it == entries.end()) continue;  // gone meanwhile
      deleted.push_back(url);
      if (journal_) journal_->push_back("url-cache.delete " + url);
      entries.erase(it);
    }
    done(true);
  });
}

int SimUrlCache::Answer() {
  // Closures queued by done callbacks while the loop runs also run here and are counted.
  int n = 0;
  while (!waiting_.empty()) {
    auto next = std::move(waiting_.front());
    waiting_.pop_front();
    next();
    ++n;
  }
  return n;
}

bool SimUrlCache::Fill(Find& f, const char* what, UrlCacheEntryInfo* entry, std::uint32_t* size) {
  Request r{what, *size, "", 0};
  // The index counts first and next requests together: with fail_request {1, 5}, the second
  // request of either kind fails with 5 and the walk does not advance.
  const std::size_t index = requests.size();
  if (fail_request && fail_request->first == index) {
    r.error = fail_request->second;
  } else if (f.next >= f.snapshot.size()) {
    r.error = ERROR_NO_MORE_ITEMS;
  } else {
    const Entry& e = f.snapshot[f.next];
    // The whole room the caller claims is written over first, so that a
    // buffer smaller than claimed shows up under AddressSanitizer.
    if (entry && *size >= UrlCacheEntrySize(e.url, e.extra)) std::memset(entry, 0xAB, *size);
    if (WriteUrlCacheEntry(e.url, e.type, entry, size, e.extra)) {
      r.url = e.url;
      ++f.next;
    } else {
      r.error = ERROR_INSUFFICIENT_BUFFER;
    }
  }
  requests.push_back(r);
  last_error_ = r.error;
  return r.error == 0;
}

UrlCacheFindHandle SimUrlCache::FindFirstUrlCacheEntry(const char*, UrlCacheEntryInfo* entry,
                                                       std::uint32_t* size) {
  auto* f = new Find{snapshot_, 0};
  if (!Fill(*f, "first", entry, size)) {
    delete f;
    return nullptr;
  }
  open_.insert(f);
  ++finds_started;
  return f;
}

bool SimUrlCache::FindNextUrlCacheEntry(UrlCacheFindHandle find, UrlCacheEntryInfo* entry,
                                        std::uint32_t* size) {
  auto* f = static_cast<Find*>(find);
  if (!open_.count(f)) {
    misuse = true;
    last_error_ = kInvalidHandle;
    return false;
  }
  return Fill(*f, "next", entry, size);
}

bool SimUrlCache::DeleteUrlCacheEntry(const char* url) {
  auto it = std::find_if(snapshot_.begin(), snapshot_.end(),
                         [&](const Entry& e) { return url && e.url == url; });
  // A null url never matches. Deleting the same url twice queues it twice, and the second copy is
  // skipped at commit because the first one erased it.
  if (it == snapshot_.end()) {
    last_error_ = kFileNotFound;
    return false;
  }
  if (it->delete_fails) {
    last_error_ = it->delete_error;
    return false;
  }
  collected_.push_back(it->url);
  return true;
}

void SimUrlCache::FindCloseUrlCache(UrlCacheFindHandle find) {
  auto* f = static_cast<Find*>(find);
  if (!open_.erase(f)) {
    misuse = true;
    return;
  }
  delete f;
  ++finds_closed;
}

}  // namespace zarvok::sim
