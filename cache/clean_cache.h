// TForm3: the dialog that clears the browser cache and the Flash cache.
#pragma once
#include <memory>
#include <string>

#include "app/desktop.h"
#include "cache/url_cache.h"

namespace zarvok {

class TForm3 {
 public:
  // Builds the dialog hidden.  It lives until the program ends; closing it
  // only hides it, so what the player typed, ticked and read stays.
  explicit TForm3(Desktop& desktop);

  // The game window's cache command: the dialog's outer corner at left, top,
  // shown modal; returns once it is closed.
  void ShowModalAt(int left, int top);

  void Edit1Change();
  // Starts the chosen steps and returns; the result lines follow as each
  // step ends.  Until the last has, the wait cursor shows and Button1 stays
  // disabled, so that the work never runs twice at once.
  void Button1Click();
  // Deletes every URL cache entry but the cookie ones; a failed deletion is
  // silent.  done(false) when the cache stopped answering, so that what it
  // holds is not known.
  void ClearUrlCache(UrlCacheApi::Done done);
  bool Busy() const { return busy_; }

  CacheView& View() { return *view_; }

 private:
  void WalkUrlCache(UrlCacheApi& cache);
  void FinishClick(bool flash);

  Desktop& desktop_;
  std::unique_ptr<CacheView> view_;
  bool busy_ = false;
  // An answer that comes after the dialog is gone finds this expired.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The platform's lower-casing of a text, for the "yes" the dialog asks for.
std::string LowerCaseText(const std::string& text);
// The number of characters of a UTF-8 text, not its bytes.
std::size_t CharacterCount(const std::string& text);

}  // namespace zarvok
