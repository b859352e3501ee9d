// TrayIcon1 on the desktops players run.  Panels show tray icons in one of
// two ways, or not at all: a StatusNotifier host (KDE, GNOME with its
// AppIndicator extension, newer Xfce panels) shows items registered with
// the org.kde.StatusNotifierWatcher on the session bus; an XEmbed system
// tray (Xfce, stand-alone trays) owns the _NET_SYSTEM_TRAY_S<n> selection
// and embeds status icons.  The icon goes where the desktop shows it at the
// moment it is shown, StatusNotifier first; stock GNOME and a bare window
// manager have neither, and then Available() says so.
#pragma once
#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace zarvok::gtk {

class GtkTray {
 public:
  struct Events {
    std::function<void()> click;  // a left click on the XEmbed icon
    std::function<void()> lost;   // the tray showing the icon went away
  };

  // app_id names the StatusNotifier item and its icon; menu is the icon's
  // menu (PopupMenu2), and activate_item the entry a host's activation of
  // the item stands for (N7, which shows the window).
  GtkTray(std::string app_id, GtkWidget* menu, GtkWidget* activate_item, Events events);
  ~GtkTray();
  GtkTray(const GtkTray&) = delete;
  GtkTray& operator=(const GtkTray&) = delete;

  bool Available() const;
  void SetVisible(bool visible);
  bool Visible() const { return shown_ != Kind::Hidden; }

 private:
  enum class Kind { Hidden, StatusNotifier, XEmbed };

  bool StatusNotifierHost() const { return watcher_ && host_; }
  bool XEmbedTray() const;
  void WatchSessionBus();
  void OnWatcher(bool present, const char* owner);
  void SetHost(bool registered);
  bool EnsureIndicator();
  void Lose(Kind kind);

  std::string app_id_;
  GtkWidget* menu_;
  GtkWidget* activate_item_;
  Events events_;
  GObject* status_icon_ = nullptr;  // GtkStatusIcon
  GObject* indicator_ = nullptr;    // AppIndicator, made when first shown
  bool embedded_ = false;
  guint embed_wait_ = 0;  // a shown XEmbed icon not yet taken in
  Kind shown_ = Kind::Hidden;

  GCancellable* cancel_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  guint name_watch_ = 0;
  guint host_signals_[2] = {0, 0};
  bool watcher_ = false;
  bool host_ = false;
};

}  // namespace zarvok::gtk
