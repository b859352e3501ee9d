#include "platform/gtk/gtk_tray.h"

#include <libayatana-appindicator/app-indicator.h>

#include <utility>

#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_images.h"

// Last: Xlib's macros (None, Status, Bool) would clash with the names above.
#include <gdk/gdkx.h>

namespace zarvok::gtk {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// A tray that owns its selection but has not taken a shown icon in by then
// is hung, and the window hidden to it would be out of reach.
constexpr guint kEmbedWaitSeconds = 10;

// GtkStatusIcon is deprecated in favour of desktop-specific panels, yet it
// is what an XEmbed system tray shows; its calls are kept in this file.
#define ZARVOK_STATUS_ICON(call) \
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS call; G_GNUC_END_IGNORE_DEPRECATIONS

// The library's own stand-in for a missing watcher is a GtkStatusIcon of its
// making; this program chooses between the two kinds of tray itself, so the
// stand-in is switched off.
struct ZarvokIndicator {
  AppIndicator parent;
};
struct ZarvokIndicatorClass {
  AppIndicatorClass parent_class;
};
G_DEFINE_TYPE(ZarvokIndicator, zarvok_indicator, APP_INDICATOR_TYPE)
void zarvok_indicator_class_init(ZarvokIndicatorClass* klass) {
  AppIndicatorClass* base = APP_INDICATOR_CLASS(klass);
  base->fallback = nullptr;
  base->unfallback = nullptr;
}
void zarvok_indicator_init(ZarvokIndicator*) {}

// A StatusNotifier watcher only ever lives on a desktop session's bus, whose
// address the session hands down; starting a bus of our own (GLib would
// autolaunch one on X11) could never find one, and would outlive us.
bool SessionBusKnown() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::string socket = std::string(runtime) + "/bus";
  return g_file_test(socket.c_str(), G_FILE_TEST_EXISTS);
}

// Hosts read the item's icon by name from files: the program's own icon,
// written once into a private folder that the item names as its theme path.
// The folder ends in "icons" and holds the picture both loose (GTK-based
// hosts look there) and in a hicolor size folder (KDE's loader looks there).
std::string WriteIcon(const std::string& name) {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  const std::string base = runtime && *runtime ? runtime : g_get_user_cache_dir();
  const std::string folder = base + "/zarvok-launcher/icons";
  GBytes* png = PictureBytes("app_icon.png");
  if (!png) return {};
  gsize size = 0;
  const auto* data = static_cast<const gchar*>(g_bytes_get_data(png, &size));
  bool written = true;
  for (const std::string& dir : {folder, folder + "/hicolor/64x64/apps"}) {
    const std::string file = dir + "/" + name + ".png";
    written = written && g_mkdir_with_parents(dir.c_str(), 0700) == 0 &&
              g_file_set_contents(file.c_str(), data, static_cast<gssize>(size), nullptr);
  }
  g_bytes_unref(png);
  return written ? folder : std::string();
}

}  // namespace

GtkTray::GtkTray(std::string app_id, GtkWidget* menu, GtkWidget* activate_item, Events events)
    : app_id_(std::move(app_id)),
      menu_(menu),
      activate_item_(activate_item),
      events_(std::move(events)) {
  GdkPixbuf* picture = LoadPixbuf("tray_icon.png");
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStatusIcon* icon = picture ? gtk_status_icon_new_from_pixbuf(picture)
                                : gtk_status_icon_new_from_icon_name("applications-games");
  gtk_status_icon_set_visible(icon, FALSE);
  gtk_status_icon_set_title(icon, "Zarvok");
  gtk_status_icon_set_tooltip_text(icon, "Zarvok");
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (picture) g_object_unref(picture);
  status_icon_ = G_OBJECT(icon);
  g_signal_connect(status_icon_, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer d) {
                     auto* self = static_cast<GtkTray*>(d);
                     Trace("tray-click", {});
                     if (self->events_.click) self->events_.click();
                   }),
                   this);
  g_signal_connect(status_icon_, "popup-menu",
                   G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer d) {
                     auto* self = static_cast<GtkTray*>(d);
                     gtk_menu_popup_at_pointer(GTK_MENU(self->menu_), nullptr);
                   }),
                   this);
  g_signal_connect(status_icon_, "notify::embedded",
                   G_CALLBACK(+[](GObject* status, GParamSpec*, gpointer d) {
                     auto* self = static_cast<GtkTray*>(d);
                     gboolean embedded = FALSE;
                     g_object_get(status, "embedded", &embedded, nullptr);
                     Trace("tray-embedded", {{"embedded", embedded ? "1" : "0"}});
                     const bool was = self->embedded_;
                     self->embedded_ = embedded;
                     if (embedded && self->embed_wait_) {
                       g_source_remove(self->embed_wait_);
                       self->embed_wait_ = 0;
                     }
                     // The tray quit while it held the icon.
                     if (was && !embedded) self->Lose(Kind::XEmbed);
                   }),
                   this);
  WatchSessionBus();
}

GtkTray::~GtkTray() {
  if (embed_wait_) g_source_remove(embed_wait_);
  g_cancellable_cancel(cancel_);
  g_clear_object(&cancel_);
  if (name_watch_) g_bus_unwatch_name(name_watch_);
  for (guint id : host_signals_)
    if (id) g_dbus_connection_signal_unsubscribe(bus_, id);
  g_clear_object(&bus_);
  if (indicator_) {
    app_indicator_set_status(APP_INDICATOR(indicator_), APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
  }
  g_object_unref(status_icon_);
}

bool GtkTray::XEmbedTray() const {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) !=
         None;
}

bool GtkTray::Available() const { return StatusNotifierHost() || XEmbedTray(); }

void GtkTray::WatchSessionBus() {
  if (!SessionBusKnown()) return;
  cancel_ = g_cancellable_new();
  g_bus_get(G_BUS_TYPE_SESSION, cancel_, +[](GObject*, GAsyncResult* result, gpointer d) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    // Cancelled means the tray is gone; any other failure means no bus, and
    // so no StatusNotifier host: the other kinds of tray remain.
    if (!bus) {
      g_error_free(error);
      return;
    }
    auto* self = static_cast<GtkTray*>(d);
    self->bus_ = bus;
    auto on_host = +[](GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* signal, GVariant*, gpointer tray) {
      static_cast<GtkTray*>(tray)->SetHost(g_str_equal(signal, "StatusNotifierHostRegistered"));
    };
    int i = 0;
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
      self->host_signals_[i++] = g_dbus_connection_signal_subscribe(
          bus, kWatcherName, kWatcherName, signal, kWatcherPath, nullptr,
          G_DBUS_SIGNAL_FLAGS_NONE, on_host, self, nullptr);
    self->name_watch_ = g_bus_watch_name_on_connection(
        bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar* owner, gpointer tray) {
          static_cast<GtkTray*>(tray)->OnWatcher(true, owner);
        },
        +[](GDBusConnection*, const gchar*, gpointer tray) {
          static_cast<GtkTray*>(tray)->OnWatcher(false, nullptr);
        },
        self, nullptr);
  }, this);
}

void GtkTray::OnWatcher(bool present, const char* owner) {
  watcher_ = present;
  if (!present) {
    SetHost(false);
    return;
  }
  // A watcher with no host yet shows nothing: the panel that would draw
  // the item has still to come.
  g_dbus_connection_call(
      bus_, owner, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancel_,
      +[](GObject* bus, GAsyncResult* result, gpointer d) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        if (!reply) {
          const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          g_error_free(error);
          if (!cancelled) static_cast<GtkTray*>(d)->SetHost(false);
          return;
        }
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        const bool registered =
            g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        static_cast<GtkTray*>(d)->SetHost(registered);
      },
      this);
}

void GtkTray::SetHost(bool registered) {
  host_ = registered;
  Trace("tray-watcher", {{"watcher", watcher_ ? "1" : "0"}, {"host", host_ ? "1" : "0"}});
  if (!StatusNotifierHost()) Lose(Kind::StatusNotifier);
}

bool GtkTray::EnsureIndicator() {
  if (indicator_) return true;
  const std::string theme_path = WriteIcon(app_id_);
  indicator_ = G_OBJECT(g_object_new(zarvok_indicator_get_type(), "id", app_id_.c_str(),
                                     "category", "ApplicationStatus", nullptr));
  AppIndicator* item = APP_INDICATOR(indicator_);
  if (!theme_path.empty()) app_indicator_set_icon_theme_path(item, theme_path.c_str());
  app_indicator_set_icon_full(item, app_id_.c_str(), "Zarvok");
  app_indicator_set_title(item, "Zarvok");
  app_indicator_set_menu(item, GTK_MENU(menu_));
  // Hosts that activate an item (a middle click on KDE, a click on GNOME's
  // extension) ask for its secondary activation: the same as N7.
  app_indicator_set_secondary_activate_target(item, activate_item_);
  g_signal_connect(indicator_, "connection-changed",
                   G_CALLBACK(+[](AppIndicator*, gboolean connected, gpointer) {
                     Trace("tray-item", {{"registered", connected ? "1" : "0"}});
                   }),
                   nullptr);
  return true;
}

void GtkTray::SetVisible(bool visible) {
  if (!visible) {
    const Kind was = shown_;
    shown_ = Kind::Hidden;
    if (was == Kind::StatusNotifier)
      app_indicator_set_status(APP_INDICATOR(indicator_), APP_INDICATOR_STATUS_PASSIVE);
    if (was == Kind::XEmbed) {
      if (embed_wait_) g_source_remove(embed_wait_);
      embed_wait_ = 0;
      ZARVOK_STATUS_ICON(gtk_status_icon_set_visible(GTK_STATUS_ICON(status_icon_), FALSE));
    }
    return;
  }
  if (shown_ != Kind::Hidden) return;
  if (StatusNotifierHost() && EnsureIndicator()) {
    shown_ = Kind::StatusNotifier;
    app_indicator_set_status(APP_INDICATOR(indicator_), APP_INDICATOR_STATUS_ACTIVE);
    Trace("tray-shown", {{"kind", "status-notifier"}});
  } else if (XEmbedTray()) {
    shown_ = Kind::XEmbed;
    embedded_ = false;
    ZARVOK_STATUS_ICON(gtk_status_icon_set_visible(GTK_STATUS_ICON(status_icon_), TRUE));
    embed_wait_ = g_timeout_add_seconds(kEmbedWaitSeconds, +[](gpointer d) -> gboolean {
      auto* self = static_cast<GtkTray*>(d);
      self->embed_wait_ = 0;
      self->Lose(Kind::XEmbed);
      return G_SOURCE_REMOVE;
    }, this);
    Trace("tray-shown", {{"kind", "xembed"}});
  }
}

void GtkTray::Lose(Kind kind) {
  if (shown_ != kind) return;
  SetVisible(false);
  Trace("tray-lost", {});
  if (events_.lost) events_.lost();
}

}  // namespace zarvok::gtk
