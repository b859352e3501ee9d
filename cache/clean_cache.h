// TForm3: the dialog that clears the browser cache and the Flash cache.
#pragma once
#include <memory>
#include <string>

#include "app/desktop.h"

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
  void Button1Click();
  // Deletes every URL cache entry but the cookie ones; a failed deletion is
  // silent.  False when the cache stopped answering, so that what it holds
  // is not known.
  bool ClearUrlCache();

  CacheView& View() { return *view_; }

 private:
  Desktop& desktop_;
  std::unique_ptr<CacheView> view_;
};

// The platform's lower-casing of a text, for the "yes" the dialog asks for.
std::string LowerCaseText(const std::string& text);
// The number of characters of a UTF-8 text, not its bytes.
std::size_t CharacterCount(const std::string& text);

}  // namespace zarvok
