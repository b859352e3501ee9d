// The game window's menus, tray icon and exit question on GTK: PopupMenu1
// opened at a point of the screen, TrayIcon1 in whatever tray the desktop
// has, with PopupMenu2 as its menu, and a modal Yes/No message dialog owned
// by the window.
#pragma once
#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <string>

#include "app/platform.h"
#include "game/game_view.h"
#include "platform/gtk/gtk_tray.h"

namespace zarvok::gtk {

class GtkGameMenus {
 public:
  // owner: the game window; events: where the choices are reported.
  GtkGameMenus(AppPlatform& app, GtkWidget* owner, GameView::Events& events);
  ~GtkGameMenus();
  GtkGameMenus(const GtkGameMenus&) = delete;
  GtkGameMenus& operator=(const GtkGameMenus&) = delete;

  void SetCaption(GameMenuItem item, const std::string& caption);
  void SetItemVisible(GameMenuItem item, bool visible);
  void PopupMenu1At(int x, int y);
  void SetTrayIconVisible(bool visible);
  bool TrayIconVisible() const;
  bool HasTray() const;
  bool AskYesNo(const std::string& message, const std::string& title);

 private:
  struct Item {
    GtkGameMenus* menus;
    GameMenuItem id;
    GtkWidget* widget;
  };

  GtkWidget* NewMenu(GameMenuItem first, GameMenuItem last);
  void Raise(GameMenuItem item);

  AppPlatform& app_;
  GtkWidget* owner_;
  GameView::Events& events_;
  GtkWidget* menu1_ = nullptr;  // PopupMenu1
  GtkWidget* menu2_ = nullptr;  // PopupMenu2
  std::array<Item, kGameMenuItems> items_{};
  std::unique_ptr<GtkTray> tray_;  // TrayIcon1
};

}  // namespace zarvok::gtk
