// Reads back what a screen reader is given for skinned buttons on a real GTK
// panel: one line per accessible child of the panel, then the click that its
// action delivers.  Run under an X server by tests/display/test_accessible.py.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/gtk_skinned_button.h"

using namespace zarvok;

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  gtk::GtkDesktop desktop("io.zarvok.Launcher.check");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The panel is 124 by 30, enough for buttons at left 0, 31 and 93, each 30 wide.
  gtk::GtkGraphicPanel panel(desktop, 124, 30, "#51130f");
  gtk_container_add(GTK_CONTAINER(window), panel.widget());

  TGraphicControl1 menu, hidden, close;
  const char* clicked = nullptr;
  struct Row {
    TGraphicControl1& control;
    int left;
    const char* name;
  } rows[] = {{menu, 0, "menu"}, {hidden, 31, "restore"}, {close, 93, "关闭"}};
  for (Row& r : rows) {
    r.control.SetParent(&panel.Host());
    r.control.SetBounds(r.left, 0, 30, 30);
    r.control.SetAccessibleName(r.name);
    // Each handler stores its own row's name, so the printed click names the button whose action
    // ran.
    r.control.SetOnClick([&clicked, name = r.name](TGraphicControl1&) { clicked = name; });
  }
  // Hiding after setup lets the output show whether a hidden control is left out of the children
  // count.
  hidden.SetVisible(false);  // a hidden button is not read out
  gtk_widget_show_all(window);
  while (!gtk_widget_get_mapped(panel.widget())) gtk_main_iteration();

  // Children are read only after the panel is mapped.
  AtkObject* acc = gtk_widget_get_accessible(panel.widget());
  const int n = atk_object_get_n_accessible_children(acc);
  std::printf("children %d\n", n);
  // Each child reference is dropped when the next one arrives; only the last stays held, for its
  // action below.
  AtkObject* last = nullptr;
  for (int i = 0; i < n; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(acc, i);
    int x, y, w, h;
    atk_component_get_extents(ATK_COMPONENT(child), &x, &y, &w, &h, ATK_XY_WINDOW);
    AtkStateSet* states = atk_object_ref_state_set(child);
    std::printf("child %d|%s|%s|%d,%d,%d,%d|index %d|showing %d|parent %d|action %s\n", i,
                atk_role_get_name(atk_object_get_role(child)), atk_object_get_name(child), x, y,
                w, h, atk_object_get_index_in_parent(child),
                atk_state_set_contains_state(states, ATK_STATE_SHOWING),
                atk_object_get_parent(child) == acc,
                atk_action_get_name(ATK_ACTION(child), 0));
    g_object_unref(states);
    if (last) g_object_unref(last);
    last = child;
  }
  if (last) {
    atk_action_do_action(ATK_ACTION(last), 0);
    // Printing before the loop runs shows whether the click is delivered within the action call or
    // later from the main loop.
    std::printf("before the loop: %s\n", clicked ? clicked : "none");
    // Runs up to 100 non-blocking iterations, stopping as soon as a click arrives.
    for (int i = 0; i < 100 && !clicked; ++i) gtk_main_iteration_do(FALSE);
    std::printf("clicked %s\n", clicked ? clicked : "none");
    g_object_unref(last);
  }
  gtk_widget_destroy(window);
  return 0;
}
