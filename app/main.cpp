// zarvok-launcher: the game's desktop launcher for one portal channel.
#include <cstdio>

#include "app/app_identity.h"
#include "app/application.h"
#include "app/program_values.h"
#include "platform/gtk/gtk_identity.h"
#include "platform/gtk/gtk_platform.h"

int main(int argc, char** argv) {
  // The launcher takes no arguments; GTK still gets its own display options.
  if (!zarvok::gtk::StartToolkit(&argc, &argv, zarvok::AppId(zarvok::BuildChannel()))) {
    std::fputs("zarvok-launcher: cannot open a display\n", stderr);
    return 1;
  }
  zarvok::gtk::GtkDesktop desktop;
  zarvok::Application app(desktop, zarvok::BuildChannel());
  return app.Run();
}
