// The cache-clearing dialog as the toolkit shows it.  The view holds the
// controls' state (text, checks, lines), as the controls themselves do, and
// reports what the player did; TForm3 decides what follows.
#pragma once
#include <functional>
#include <string>

namespace zarvok {

// The dialog's layout, shared by the views so that both start alike.
namespace clean_cache_layout {

inline constexpr const char* kCaption = "清理快取";
inline constexpr int kClientWidth = 330, kClientHeight = 337;
inline constexpr int kFontPixels = 16;
inline constexpr int kListLineHeight = 19;

enum class Initially { Plain, Checked, Unchecked, Disabled };

struct Control {
  const char* name;
  int left, top, width, height;
  const char* caption;  // "" for none
  Initially state;
  int tab_order;  // -1: not a tab stop
};

// name          place, size           caption                                                state               tab
inline constexpr Control kCheckBox2{"CheckBox2", 184, 32, 137, 17, "清理Flash快取", Initially::Checked, 0};
inline constexpr Control kCheckBox1{"CheckBox1", 23, 32, 145, 17, "清理瀏覽器快取", Initially::Unchecked, 1};
inline constexpr Control kLabel1{"Label1", 23, 76, 288, 38,
                                 "該操作會刪除緩存中所有的文件和狀態，是否繼續清理快取？",
                                 Initially::Plain, -1};
inline constexpr Control kLabel2{"Label2", 23, 120, 222, 19, "若繼續，在輸入框中輸入\"YES\":",
                                 Initially::Plain, -1};
inline constexpr Control kEdit1{"Edit1", 24, 160, 161, 27, "", Initially::Plain, 2};
inline constexpr Control kButton1{"Button1", 191, 156, 120, 35, "清理快取", Initially::Disabled, 3};
inline constexpr Control kListBox1{"ListBox1", 24, 203, 287, 106, "", Initially::Plain, 4};

}  // namespace clean_cache_layout

class CacheView {
 public:
  struct Events {
    std::function<void()> OnEdit1Change;   // after every change of Edit1's text
    std::function<void()> OnButton1Click;  // only while Button1 is enabled
  };
  Events events;

  virtual ~CacheView() = default;
  virtual bool Visible() const = 0;
  // The dialog's outer top-left corner on the screen, for its next showing.
  virtual void SetPosition(int left, int top) = 0;
  // Shows the dialog modal and returns once the player has closed it, which
  // only hides it.  Messages go on meanwhile, through the application's hook.
  virtual void ShowModal() = 0;

  virtual std::string Edit1Text() const = 0;
  virtual bool CheckBox1Checked() const = 0;
  virtual bool CheckBox2Checked() const = 0;
  virtual void SetButton1Enabled(bool enabled) = 0;
  virtual void AddListBox1Line(const std::string& line) = 0;
  // The wait cursor over the whole dialog, or the default one.
  virtual void SetWaitCursor(bool wait) = 0;
};

}  // namespace zarvok
