// zarvok-launcher: the game's desktop launcher for one portal channel.
#include <gtk/gtk.h>

#include "app/application.h"
#include "app/program_values.h"
#include "platform/gtk/gtk_platform.h"

int main(int argc, char** argv) {
  // The launcher takes no arguments; GTK still gets its own display options.
  gtk_init(&argc, &argv);
  zarvok::gtk::GtkDesktop desktop;
  zarvok::Application app(desktop, zarvok::BuildChannel());
  return app.Run();
}
