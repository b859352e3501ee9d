/*
 * Counts the message-box loops now running, nested ones included, so InMessageBoxLoop reports
 * whether any is active.
 */
#include "platform/gtk/gtk_message_box.h"

namespace zarvok::gtk {
namespace {

int loops = 0;

}  // namespace

gint RunMessageBox(GtkDialog* dialog) {
  ++loops;
  const gint response = gtk_dialog_run(dialog);
  --loops;
  return response;
}

bool InMessageBoxLoop() { return loops > 0; }

}  // namespace zarvok::gtk
