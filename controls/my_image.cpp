/*
 * Paints a windowed parent's windowless picture buttons and routes its pointer events to them. The
 * parent keeps its controls bottom to top, finds the topmost visible one under the pointer, and
 * tracks the one hovered and the one captured by a press. Each control draws its normal, over or
 * down picture as those events reach it, and runs its click handler on a left release. SetParent
 * registers a control with a parent or removes it, and has the canvas repaint the rectangles it
 * leaves and takes.
 */
#include "controls/my_image.h"

#include <algorithm>

namespace zarvok {

// --- TGraphicParent ---

TGraphicParent::~TGraphicParent() {
  // Walks a copy because SetParent(nullptr) calls Remove, which erases from controls_. Each
  // control is left parentless, so its own destructor never reaches this parent.
  for (TGraphicControl1* c : std::vector<TGraphicControl1*>(controls_)) c->SetParent(nullptr);
}

void TGraphicParent::Insert(TGraphicControl1* control) { controls_.push_back(control); }

void TGraphicParent::Remove(TGraphicControl1* control) {
  std::erase(controls_, control);
  Forget(control);
}

void TGraphicParent::Forget(TGraphicControl1* control) {
  if (hover_ == control) hover_ = nullptr;
  if (capture_ == control) capture_ = nullptr;
}

void TGraphicParent::Paint() {
  for (TGraphicControl1* c : std::vector<TGraphicControl1*>(controls_))
    if (c->Visible()) c->Paint();
}

TGraphicControl1* TGraphicParent::ControlAt(int x, int y) const {
  // Walks from the top so the uppermost control wins where controls overlap. Right and bottom
  // edges are exclusive: a control at 0, 0, 50 x 50 takes x and y from 0 to 49.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    const TControlRect& r = (*it)->BoundsRect();
    if ((*it)->Visible() && x >= r.Left && x < r.Left + r.Width && y >= r.Top &&
        y < r.Top + r.Height)
      return *it;
  }
  return nullptr;
}

void TGraphicParent::Enter(TGraphicControl1* control) {
  if (control == hover_) return;
  // Each call below may run a handler; the fields are settled first.
  TGraphicControl1* left = hover_;
  hover_ = control;
  if (left) left->Button1MouseLeave();
  if (control) control->Button1MouseEnter();
}

void TGraphicParent::MouseMove(int x, int y) {
  TGraphicControl1* under = ControlAt(x, y);
  if (capture_) {
    // The captured control hears only of itself being entered or left.
    Enter(under == capture_ ? capture_ : nullptr);
    return;
  }
  Enter(under);
}

void TGraphicParent::MouseLeave() {
  if (!capture_) Enter(nullptr);
}

void TGraphicParent::MouseDown(TMouseButton button, int x, int y) {
  // While a control holds the capture, any further press goes to it, even with the pointer outside
  // it.
  TGraphicControl1* target = capture_ ? capture_ : ControlAt(x, y);
  if (!target) return;
  capture_ = target;
  const TControlRect& r = target->BoundsRect();
  // The point is passed in the control's own coordinates: a press at 110, 40 on a control at Left
  // 100, Top 30 arrives as 10, 10.
  target->Button1MouseDown(button, x - r.Left, y - r.Top);
}

void TGraphicParent::MouseUp(TMouseButton button, int x, int y) {
  TGraphicControl1* target = capture_ ? capture_ : ControlAt(x, y);
  // Any release ends the capture, whichever button it was.
  capture_ = nullptr;
  if (!target) return;
  const TControlRect& r = target->BoundsRect();
  target->Button1MouseUp(button, x - r.Left, y - r.Top);
}

// --- TGraphicControl1 ---

TGraphicControl1::TGraphicControl1() = default;

// Detaching here also clears the parent's hover and capture pointers through Remove, so the parent
// keeps no pointer to a destroyed control.
TGraphicControl1::~TGraphicControl1() { SetParent(nullptr); }

void TGraphicControl1::SetParent(TGraphicParent* parent) {
  if (parent == parent_) return;
  if (parent_) {
    parent_->Remove(this);
    // The old rectangle is repainted on the old parent, since the control no longer paints there.
    parent_->Canvas().Invalidate(bounds_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->Insert(this);
    Invalidate();
  }
}

void TGraphicControl1::SetBounds(int left, int top, int width, int height) {
  // Both rectangles are repainted: the old one directly, the new one through Invalidate, which
  // skips a hidden control.
  if (parent_) parent_->Canvas().Invalidate(bounds_);
  bounds_ = {left, top, width, height};
  Invalidate();
}

void TGraphicControl1::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (parent_) {
    if (!visible) parent_->Forget(this);
    // Called directly rather than through Invalidate, which would skip the control once it is
    // hidden.
    parent_->Canvas().Invalidate(bounds_);
  }
}

void TGraphicControl1::SetSkinNormal(const TBitmap* picture) {
  if (!picture) return;
  normal_ = *picture;
  // Only the normal picture announces a change: the others are seen at
  // their next event.
  GlyphChanged();
}

void TGraphicControl1::SetSkinOver(const TBitmap* picture) {
  if (picture) over_ = *picture;
}

void TGraphicControl1::SetSkinDown(const TBitmap* picture) {
  if (picture) down_ = *picture;
}

void TGraphicControl1::Invalidate() {
  if (parent_ && visible_) parent_->Canvas().Invalidate(bounds_);
}

void TGraphicControl1::GlyphChanged() { Invalidate(); }

void TGraphicControl1::Paint() { drawBmp(normal_); }

void TGraphicControl1::drawBmp(const TBitmap& picture) {
  if (picture.Empty() || !parent_ || !visible_) return;
  parent_->Canvas().Draw(bounds_, picture);
}

void TGraphicControl1::Button1MouseEnter() { drawBmp(over_); }

void TGraphicControl1::Button1MouseLeave() { drawBmp(normal_); }

void TGraphicControl1::Button1MouseDown(TMouseButton button, int, int) {
  if (button == TMouseButton::mbLeft) drawBmp(down_);
}

void TGraphicControl1::Button1MouseUp(TMouseButton button, int x, int y) {
  // The over picture returns on any release, whichever button it was.
  drawBmp(over_);
  if (button != TMouseButton::mbLeft) return;
  if (!on_click_) return;
  // Inclusive on every side, and by the picture rather than the control:
  // one column and one row past the picture still click.
  if (x < 0 || x > normal_.Width) return;
  if (y < 0 || y > normal_.Height) return;
  // The handler may replace itself; the running one stays alive.
  TNotifyEvent handler = on_click_;
  handler(*this);
}

}  // namespace zarvok
