#include "platform/gtk/gtk_identity.h"

#include <gtk/gtk.h>

#include "platform/gtk/gtk_images.h"
#include "platform/gtk/gtk_style.h"

namespace zarvok::gtk {
namespace {

// The icon in every size the artwork has; the desktop picks the one that
// fits its taskbar, switcher or title bar.
constexpr const char* kIconFiles[] = {"tray_icon.png", "app_icon.png", "app_icon_128.png"};

void SetDefaultIcons() {
  GList* icons = nullptr;
  for (const char* file : kIconFiles)
    if (GdkPixbuf* icon = LoadPixbuf(file)) icons = g_list_append(icons, icon);
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

}  // namespace

bool StartToolkit(int* argc, char*** argv, const std::string& app_id) {
  // X11 first, through XWayland where a Wayland session provides it, as
  // GNOME and KDE sessions do: there the launcher places its windows
  // itself (the centred launcher, the cache dialog beside the game window),
  // its windows carry their roles, and an XEmbed tray can take its icon.
  // A native Wayland window gets none of these.  With no X server, Wayland.
  // GDK_BACKEND still overrides this choice.
  gdk_set_allowed_backends("x11,wayland");
  // Before GTK starts: GDK takes the Wayland app id and the X11 program
  // name from it.  The class after: GTK's start sets one of its own, the
  // name with a capital.
  g_set_prgname(app_id.c_str());
  if (!gtk_init_check(argc, argv)) return false;
  gdk_set_program_class(app_id.c_str());
  g_set_application_name("Zarvok");
  SetDefaultIcons();
  InstallSkin();
  return true;
}

}  // namespace zarvok::gtk
