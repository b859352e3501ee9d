// The cache-clearing dialog: the "yes" that arms it, the two clearing steps
// and the walk over the URL cache.
#include "cache/clean_cache.h"

#include <memory>
#include <new>

#include "cache/url_cache.h"

namespace zarvok {
namespace {

constexpr const char* kArmingWord = "yes";
constexpr const char* kBrowserLine = "浏览器缓存清理成功！";
constexpr const char* kFlashLine = "Flash缓存清理成功！";
// The cache did not answer: saying it is clear would be a guess.
constexpr const char* kBrowserNoAnswerLine = "浏览器缓存清理未完成：浏览器没有响应！";
constexpr std::uint32_t kFirstBufferSize = 4096;

// One heap block for an entry and its strings, released as it is replaced.
struct BlockDeleter {
  void operator()(UrlCacheEntryInfo* p) const { ::operator delete(p); }
};
using EntryBlock = std::unique_ptr<UrlCacheEntryInfo, BlockDeleter>;

// The enumeration, closed however the walk ends.
class OpenFind {
 public:
  explicit OpenFind(UrlCacheApi& cache) : cache_(cache) {}
  ~OpenFind() {
    if (handle) cache_.FindCloseUrlCache(handle);
  }
  OpenFind(const OpenFind&) = delete;
  OpenFind& operator=(const OpenFind&) = delete;
  UrlCacheFindHandle handle = nullptr;

 private:
  UrlCacheApi& cache_;
};

}  // namespace

// Only the capitals Y, E and S lower to the letters of "yes" under Unicode's
// case mappings, in every locale; folding the ASCII capitals therefore
// decides the comparison exactly as a full locale-aware lowering would, and
// leaves every other character as it is.
std::string LowerCaseText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::size_t CharacterCount(const std::string& text) {
  std::size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

TForm3::TForm3(Desktop& desktop) : desktop_(desktop), view_(desktop.CreateCacheView()) {
  view_->events.OnEdit1Change = [this] { Edit1Change(); };
  view_->events.OnButton1Click = [this] { Button1Click(); };
}

void TForm3::ShowModalAt(int left, int top) {
  view_->SetPosition(left, top);
  view_->ShowModal();
}

void TForm3::Edit1Change() {
  const std::string text = view_->Edit1Text();
  view_->SetButton1Enabled(!busy_ && CharacterCount(text) == 3 && LowerCaseText(text) == kArmingWord);
}

// The boxes count as they were at the click.  The lines follow the work
// whatever came of it, but for a cache that stopped answering, which is not
// called clear.
void TForm3::Button1Click() {
  if (busy_ || LowerCaseText(view_->Edit1Text()) != kArmingWord) return;
  const bool browser = view_->CheckBox1Checked();
  const bool flash = view_->CheckBox2Checked();
  busy_ = true;
  view_->SetWaitCursor(true);
  view_->SetButton1Enabled(false);
  if (!browser) return FinishClick(flash);
  ClearUrlCache([this, flash](bool answered) {
    view_->AddListBox1Line(answered ? kBrowserLine : kBrowserNoAnswerLine);
    FinishClick(flash);
  });
}

void TForm3::FinishClick(bool flash) {
  // The dialog comes back to life also when the Flash step throws.
  struct Idle {
    TForm3& form;
    ~Idle() {
      form.busy_ = false;
      form.view_->SetWaitCursor(false);
      form.Edit1Change();
    }
  } idle{*this};
  if (flash) {
    desktop_.FlashCache().ClearFlashCache();
    view_->AddListBox1Line(kFlashLine);
  }
}

void TForm3::ClearUrlCache(UrlCacheApi::Done done) {
  UrlCacheApi& cache = desktop_.UrlCache();
  std::weak_ptr<bool> alive = alive_;
  cache.SnapshotUrlCache([this, &cache, alive, done = std::move(done)](bool answered) {
    if (alive.expired()) return;
    if (!answered) return done(false);
    WalkUrlCache(cache);
    cache.CommitUrlCacheDeletions([alive, done](bool committed) {
      if (!alive.expired()) done(committed);
    });
  });
}

// One loop driven by the outcome of the last request.  It starts as if a
// request had just asked for a 4096-byte buffer, so that the first pass
// allocates it and starts the enumeration.  An entry too large for the
// buffer is fetched again, at the same place, into a buffer of the size the
// platform asked for; the buffer never shrinks.  It walks the snapshot just
// taken, so no request in it waits for the engine.
void TForm3::WalkUrlCache(UrlCacheApi& cache) {
  // Declared in this order so that the buffer goes before the enumeration
  // is closed.
  OpenFind find(cache);
  EntryBlock entry;
  std::uint32_t size = kFirstBufferSize;
  std::uint32_t result = ERROR_INSUFFICIENT_BUFFER;

  // The room passed in and out is a copy: a request that succeeds may report
  // the room it used, which must not shrink the buffer for later entries.
  const auto request = [&] {
    std::uint32_t room = size;
    bool ok;
    if (find.handle) {
      ok = cache.FindNextUrlCacheEntry(find.handle, entry.get(), &room);
    } else {
      find.handle = cache.FindFirstUrlCacheEntry(nullptr, entry.get(), &room);
      ok = find.handle != nullptr;
    }
    if (ok) return std::uint32_t{0};
    const std::uint32_t error = cache.GetLastError();
    // A platform that wants no more room than it was given would have the
    // walk allocate the same buffer forever; that ends it instead.
    if (error == ERROR_INSUFFICIENT_BUFFER && room <= size) return ERROR_NO_MORE_ITEMS;
    size = room;
    return error;
  };

  for (;;) {
    if (result == 0) {
      // A refused deletion leaves the entry, silently.
      if (!(entry->CacheEntryType & COOKIE_CACHE_ENTRY))
        cache.DeleteUrlCacheEntry(entry->lpszSourceUrlName);
      result = request();
    } else if (result == ERROR_INSUFFICIENT_BUFFER) {
      entry.reset();
      entry.reset(static_cast<UrlCacheEntryInfo*>(::operator new(size)));
      entry->dwStructSize = size;
      result = request();
    } else {
      return;  // the end of the entries, or any other error
    }
  }
}

}  // namespace zarvok
