/*
 * Builds the game window's two pop-up menus and its tray icon, and reports what the player picks
 * to the game view's events. Each menu item carries an Item record that points back at this
 * object, so its activate handler reaches Raise with the item's id. Raise traces the item and then
 * calls OnMenuItem under Guarded. The second menu becomes the tray icon's menu. AskYesNo runs a
 * modal Yes/No dialog over the owner window.
 */
#include "platform/gtk/gtk_game_menus.h"

#include <utility>

#include "app/app_identity.h"
#include "app/program_values.h"
#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_message_box.h"

namespace zarvok::gtk {

GtkGameMenus::GtkGameMenus(AppPlatform& app, GtkWidget* owner, GameView::Events& events)
    : app_(app), owner_(owner), events_(events) {
  // Items N1 to N5 go into the first menu, N6 and N7 into the second. NewMenu fills items_ as it
  // goes, so the N7 widget that the tray takes below already exists.
  menu1_ = NewMenu(GameMenuItem::N1, GameMenuItem::N5);
  menu2_ = NewMenu(GameMenuItem::N6, GameMenuItem::N7);
  GtkTray::Events tray_events;
  tray_events.click = [this] {
    Guarded(app_, [this] {
      if (events_.OnTrayIconClick) events_.OnTrayIconClick();
    });
  };
  tray_events.lost = [this] {
    Guarded(app_, [this] {
      if (events_.OnTrayLost) events_.OnTrayLost();
    });
  };
  tray_ = std::make_unique<GtkTray>(AppId(ChannelId), menu2_,
                                    items_[static_cast<int>(GameMenuItem::N7)].widget,
                                    std::move(tray_events));
}

GtkGameMenus::~GtkGameMenus() {
  // The tray was handed menu2_ and the N7 widget, so it is released before they are destroyed.
  tray_.reset();
  gtk_widget_destroy(menu1_);
  gtk_widget_destroy(menu2_);
  // Destroy only drops GTK's own hold on the menus; these unrefs drop the reference that
  // g_object_ref_sink took in NewMenu.
  g_object_unref(menu1_);
  g_object_unref(menu2_);
}

GtkWidget* GtkGameMenus::NewMenu(GameMenuItem first, GameMenuItem last) {
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
    GtkWidget* widget = gtk_menu_item_new_with_label(kGameMenuLayoutCaptions[i]);
    // The shortcut is only shown: the game window's filter takes the key
    // before any menu could.
    const guint key = gdk_keyval_from_name(kGameMenuShortcutTexts[i]);
    // Only a non-empty name that GDK knows as a key is shown as the item's accelerator.
    if (key != GDK_KEY_VoidSymbol && *kGameMenuShortcutTexts[i])
      gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(widget))), key,
                                static_cast<GdkModifierType>(0));
    // The element must stay where it is, since the activate handler keeps its address; items_ is a
    // fixed array in an object that cannot be copied.
    items_[i] = {this, static_cast<GameMenuItem>(i), widget};
    g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer d) {
                       auto* item = static_cast<Item*>(d);
                       item->menus->Raise(item->id);
                     }),
                     &items_[i]);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    gtk_widget_show(widget);
  }
  return menu;
}

void GtkGameMenus::Raise(GameMenuItem item) {
  std::string name = "N";
  // Items are traced counting from one: value 0 is traced as N1, value 6 as N7.
  name += std::to_string(static_cast<int>(item) + 1);
  Trace("menu-item", {{"item", name}});
  Guarded(app_, [this, item] {
    if (events_.OnMenuItem) events_.OnMenuItem(item);
  });
}

void GtkGameMenus::SetCaption(GameMenuItem item, const std::string& caption) {
  // Plain text: a caption is never markup nor a mnemonic.
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(items_[static_cast<int>(item)].widget));
  gtk_label_set_text(GTK_LABEL(label), caption.c_str());
}

void GtkGameMenus::SetItemVisible(GameMenuItem item, bool visible) {
  gtk_widget_set_visible(items_[static_cast<int>(item)].widget, visible);
}

void GtkGameMenus::PopupMenu1At(int x, int y) {
  GdkWindow* window = gtk_widget_get_window(owner_);
  // An owner that is not realized has no GdkWindow to anchor the pop-up, so nothing is shown.
  if (!window) return;
  int ox = 0, oy = 0;
  gdk_window_get_origin(window, &ox, &oy);
  // The point arrives in screen coordinates. Subtracting the owner's origin gives a one-pixel
  // rectangle relative to the owner: x 500 with origin 100 becomes 400.
  const GdkRectangle at{x - ox, y - oy, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu1_), window, &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  Trace("menu-popup", {{"x", std::to_string(x)}, {"y", std::to_string(y)}});
}

// tray_ is made in the constructor and reset only in the destructor, so these calls never find it
// null.
void GtkGameMenus::SetTrayIconVisible(bool visible) { tray_->SetVisible(visible); }

bool GtkGameMenus::TrayIconVisible() const { return tray_->Visible(); }

bool GtkGameMenus::HasTray() const { return tray_->Available(); }

bool GtkGameMenus::AskYesNo(const std::string& message, const std::string& title) {
  // "%s": the message is shown as it is, never read as a format or markup.
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(owner_), GTK_DIALOG_MODAL,
                                             GTK_MESSAGE_OTHER, GTK_BUTTONS_YES_NO, "%s",
                                             message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_role(GTK_WINDOW(dialog), "message-box");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
  Trace("question", {{"title", title}, {"message", message}});
  // Only GTK_RESPONSE_YES counts as yes; any other answer, closing the dialog included, is a no.
  const gint answer = RunMessageBox(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  Trace("answer", {{"yes", answer == GTK_RESPONSE_YES ? "1" : "0"}});
  return answer == GTK_RESPONSE_YES;
}

}  // namespace zarvok::gtk
