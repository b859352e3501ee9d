#include "platform/gtk/gtk_platform.h"

#include <webkit2/webkit2.h>

#include <utility>

#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_forms.h"
#include "platform/gtk/gtk_images.h"
#include "platform/gtk/gtk_message_box.h"
#include "platform/gtk/gtk_popup.h"

namespace zarvok::gtk {
namespace {

// How long the idle steps wait at most for the launcher's first page.
constexpr guint kIdleHoldCapMs = 3000;

// GDK key values to the virtual-key codes the hooks speak.
std::uint32_t VirtualKey(guint keyval) {
  const guint k = gdk_keyval_to_upper(keyval);
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return k;
  if (k >= GDK_KEY_F1 && k <= GDK_KEY_F24) return 0x70 + (k - GDK_KEY_F1);
  switch (k) {
    case GDK_KEY_BackSpace: return 0x08;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return 0x09;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: return 0x0D;
    case GDK_KEY_Escape: return 0x1B;
    case GDK_KEY_space: return 0x20;
    case GDK_KEY_Left: return 0x25;
    case GDK_KEY_Up: return 0x26;
    case GDK_KEY_Right: return 0x27;
    case GDK_KEY_Down: return 0x28;
    case GDK_KEY_Delete: return 0x2E;
    case GDK_KEY_Menu: return 0x5D;
    default: return 0;
  }
}

GtkWidget* EventWidget(GdkEvent* event) {
  GtkWidget* w = gtk_get_event_widget(event);
  if (event->type == GDK_KEY_PRESS && w) {
    // Keys name the toplevel; what they reach is the window's focus widget.
    GtkWidget* top = gtk_widget_get_toplevel(w);
    if (GTK_IS_WINDOW(top)) {
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top));
      if (focus) return focus;
    }
  }
  return w;
}

}  // namespace

// The icon in the sizes the artwork has, for the user's icon theme.
GtkDesktop::GtkDesktop(const std::string& app_id)
    : shell_(app_id, {{16, PictureFile("tray_icon.png")},
                      {64, PictureFile("app_icon.png")},
                      {128, PictureFile("app_icon_128.png")}}),
      url_cache_(*this) {
  gdk_event_handler_set(&GtkDesktop::OnEvent, this, nullptr);
}

GtkDesktop::~GtkDesktop() {
  if (idle_source_) g_source_remove(idle_source_);
  if (idle_hold_cap_) g_source_remove(idle_hold_cap_);
  if (game_window_)
    g_object_remove_weak_pointer(G_OBJECT(game_window_), reinterpret_cast<gpointer*>(&game_window_));
  gdk_event_handler_set([](GdkEvent* e, gpointer) { gtk_main_do_event(e); }, nullptr, nullptr);
}

void GtkDesktop::SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }

bool GtkDesktop::Offer(const Message& msg) {
  if (!hook_) return false;
  bool handled = false;
  // The hook may replace itself; keep the running one alive.
  MessageHook running = hook_;
  Guarded(*this, [&] { running(msg, handled); });
  return handled;
}

void GtkDesktop::OnEvent(GdkEvent* event, gpointer data) {
  auto* self = static_cast<GtkDesktop*>(data);
  if (event->type == GDK_BUTTON_PRESS || event->type == GDK_KEY_PRESS) NotePlayerAction();
  if (InMessageBoxLoop()) {
    gtk_main_do_event(event);
    return;
  }
  // What the hook sends on itself is not sent again.  A modal loop that the
  // hook opens brings events of its own, each with its own record.
  Offered offered{event};
  Offered* outer = std::exchange(self->offered_, &offered);
  Message msg;
  msg.target = EventWidget(event);
  bool context_menu_key = false;
  switch (event->type) {
    case GDK_KEY_PRESS:
      msg.kind = MessageKind::KeyDown;
      msg.key = VirtualKey(event->key.keyval);
      msg.ctrl_down = (event->key.state & GDK_CONTROL_MASK) != 0;
      context_menu_key = event->key.keyval == GDK_KEY_Menu ||
                         (event->key.keyval == GDK_KEY_F10 && (event->key.state & GDK_SHIFT_MASK));
      break;
    case GDK_BUTTON_PRESS:
      if (event->button.button == GDK_BUTTON_SECONDARY) msg.kind = MessageKind::RButtonDown;
      break;
    case GDK_2BUTTON_PRESS:
      if (event->button.button == GDK_BUTTON_SECONDARY) msg.kind = MessageKind::RButtonDblClk;
      break;
    default:
      break;
  }
  bool handled = false;
  if (context_menu_key) {
    // The context-menu key is a request for a context menu where the focus
    // is, and is filtered as one first: a request kept from the browser
    // takes its key along, or the key would still reach the page and open
    // the engine's own menu there.
    Message cm;
    cm.kind = MessageKind::ContextMenu;
    cm.target = msg.target;
    handled = self->Offer(cm);
  }
  if (!handled && msg.kind != MessageKind::Other) handled = self->Offer(msg);
  self->offered_ = outer;
  if (!handled && !offered.dispatched) gtk_main_do_event(event);
}

void GtkDesktop::DispatchMessage(const Message&) {
  if (!offered_ || offered_->dispatched) return;
  offered_->dispatched = true;
  gtk_main_do_event(offered_->event);
}

void GtkDesktop::Destroying() {
  hook_ = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) gtk_widget_hide(GTK_WIDGET(w->data));
  g_list_free(windows);
}

void GtkDesktop::Run() {
  if (!quit_requested_) gtk_main();
  // Steps left over belong to a start-up that is over: what they would
  // build is about to go.
  idle_steps_.clear();
  if (idle_source_) g_source_remove(idle_source_);
  idle_source_ = 0;
}

// One step a turn, at idle priority: X events, drawing and the web
// processes' messages all go first, so a step never holds up the page.
void GtkDesktop::WhenIdle(std::function<void()> step) {
  idle_steps_.push_back(std::move(step));
  if (!idle_source_ && !idle_held_)
    idle_source_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RunIdleStep, this, nullptr);
}

void GtkDesktop::ReleaseIdleSteps() {
  if (!idle_held_) return;
  idle_held_ = false;
  if (idle_hold_cap_) g_source_remove(idle_hold_cap_);
  idle_hold_cap_ = 0;
  Trace("idle-released", {});
  if (!idle_steps_.empty() && !idle_source_)
    idle_source_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RunIdleStep, this, nullptr);
}

gboolean GtkDesktop::RunIdleStep(gpointer data) {
  auto* self = static_cast<GtkDesktop*>(data);
  if (!self->idle_steps_.empty() && !self->quit_requested_) {
    auto step = std::move(self->idle_steps_.front());
    self->idle_steps_.pop_front();
    Guarded(*self, step);
    Trace("idle-step", {{"when", "idle"}});
  }
  if (!self->idle_steps_.empty() && !self->quit_requested_) return G_SOURCE_CONTINUE;
  self->idle_source_ = 0;
  return G_SOURCE_REMOVE;
}

void GtkDesktop::RunIdleStepsNow() {
  while (!idle_steps_.empty() && !quit_requested_) {
    auto step = std::move(idle_steps_.front());
    idle_steps_.pop_front();
    Guarded(*this, step);
    Trace("idle-step", {{"when", "now"}});
  }
}

void GtkDesktop::Terminate() {
  quit_requested_ = true;
  if (gtk_main_level() > 0) gtk_main_quit();
}

void GtkDesktop::ShowException(const std::string& message) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Zarvok");
  gtk_window_set_role(GTK_WINDOW(dialog), "exception");
  RunMessageBox(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

std::int32_t GtkDesktop::TickCount() {
  // Milliseconds that wrap like a 32-bit counter and are read signed.
  const auto ms = static_cast<std::uint64_t>(g_get_monotonic_time() / 1000);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

Rect GtkDesktop::WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle r{0, 0, 1024, 768};
  if (monitor) gdk_monitor_get_workarea(monitor, &r);
  return {r.x, r.y, r.width, r.height};
}

// The launcher's page is what the player waits for, and every view shares
// its web process, which does one thing at a time: a hidden window's view
// made while that page loads puts its own page into the process ahead of
// the page's request.  So the idle steps wait until the launcher's
// start-up navigations have ended (a load finished or failed with nothing
// more asked for), or for kIdleHoldCapMs at most when the portal is slow.
// Whatever needs a step's window sooner runs the steps at once.
std::unique_ptr<LauncherView> GtkDesktop::CreateLauncherView() {
  auto v = std::make_unique<GtkLauncherView>(*this);
  if (first_view_) return v;
  first_view_ = v->web_view();
  GtkWebBrowser& browser = v->gtk_browser();
  browser.on_load_ended = [this, &browser] {
    if (!browser.NavigationPending()) ReleaseIdleSteps();
  };
  idle_held_ = true;
  idle_hold_cap_ = g_timeout_add(kIdleHoldCapMs, +[](gpointer d) -> gboolean {
    auto* self = static_cast<GtkDesktop*>(d);
    self->idle_hold_cap_ = 0;
    self->ReleaseIdleSteps();
    return G_SOURCE_REMOVE;
  }, this);
  return v;
}

std::unique_ptr<CacheView> GtkDesktop::CreateCacheView() {
  return std::make_unique<GtkCacheView>(*this, [this] { return game_window_; });
}

std::unique_ptr<GameView> GtkDesktop::CreateGameView() {
  auto v = std::make_unique<GtkGameView>(*this, static_cast<WebKitWebView*>(first_view_));
  if (game_window_)
    g_object_remove_weak_pointer(G_OBJECT(game_window_), reinterpret_cast<gpointer*>(&game_window_));
  game_window_ = v->window();
  g_object_add_weak_pointer(G_OBJECT(game_window_), reinterpret_cast<gpointer*>(&game_window_));
  return v;
}

}  // namespace zarvok::gtk
