// What the core needs of the desktop beyond the browser: the application
// object with its message hook, and the three windows as plain views.  The
// forms in launcher/, game/ and cache/ hold the behaviour; a view only shows
// what it is told and reports what the player did.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "browser/web_browser.h"

namespace zarvok {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

// A message taken from the application's queue before it is dispatched.
enum class MessageKind {
  KeyDown,
  RButtonDown,
  RButtonDblClk,
  NcRButtonDown,
  NcRButtonDblClk,
  ContextMenu,
  Other,
};

// Virtual-key codes the hooks look at.
namespace vk {
constexpr std::uint32_t Back = 0x08, Return = 0x0D, Left = 0x25, Right = 0x27,
                        N = 0x4E, F5 = 0x74, F9 = 0x78;
}

struct Message {
  MessageKind kind = MessageKind::Other;
  std::uint32_t key = 0;        // virtual-key code of a KeyDown
  bool released = false;        // the transition bit: set for a key release
  bool ctrl_down = false;       // Ctrl was held when the message was queued
  const void* target = nullptr; // the widget the message is aimed at
};

using MessageHook = std::function<void(const Message& msg, bool& handled)>;

class AppPlatform {
 public:
  virtual ~AppPlatform() = default;
  virtual void SetMessageHook(MessageHook hook) = 0;
  // From inside the hook: sends the message being offered to its window at
  // once, as the system's dialog handling does; it is not sent again
  // whatever the hook answers.
  virtual void DispatchMessage(const Message& msg) = 0;
  // Runs the message loop until Terminate.
  virtual void Run() = 0;
  // Runs step once the loop is running and has nothing more pressing to do
  // (input, drawing, the browser's own messages), one step per turn of the
  // loop, in the order they were asked for.  An exception a step throws is
  // shown like any handler's.
  virtual void WhenIdle(std::function<void()> step) = 0;
  // Runs at once, in order, every step WhenIdle still holds.
  virtual void RunIdleStepsNow() = 0;
  virtual void Terminate() = 0;
  // Marks the application and every window as going away: nothing more
  // reaches the hook, and every window is hidden, which also ends any modal
  // loop waiting on one.
  virtual void Destroying() = 0;
  // The standard exception message box; the caller goes on afterwards.
  virtual void ShowException(const std::string& message) = 0;
  // Milliseconds since an arbitrary start, wrapping as a signed 32-bit value.
  virtual std::int32_t TickCount() = 0;
  // The primary monitor's work area.
  virtual Rect WorkArea() = 0;
};

// Calls fn; an exception that escapes it is shown in the standard exception
// box and swallowed, so the message loop goes on.  Every event that reaches
// the core from the toolkit passes through here.
void Guarded(AppPlatform& app, const std::function<void()>& fn);

}  // namespace zarvok
