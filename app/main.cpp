// zarvok-launcher: the game's desktop launcher for one portal channel.
#include <cstdio>
#include <string>

#include "app/app_identity.h"
#include "app/application.h"
#include "app/program_values.h"
#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_identity.h"
#include "platform/gtk/gtk_platform.h"

int main(int argc, char** argv) {
  zarvok::gtk::Trace("start", {});
  // The launcher takes no arguments; GTK still gets its own display options.
  const std::string app_id = zarvok::AppId(zarvok::BuildChannel());
  if (!zarvok::gtk::StartToolkit(&argc, &argv, app_id)) {
    std::fputs("zarvok-launcher: cannot open a display\n", stderr);
    return 1;
  }
  zarvok::gtk::GtkDesktop desktop(app_id);
  zarvok::Application app(desktop, zarvok::BuildChannel());
  return app.Run();
}
