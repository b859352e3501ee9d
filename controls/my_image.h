// TGraphicControl1 (unit MyImage): the windowless three-state picture button
// of which the chrome buttons of both windows are made.
//
// It has no window of its own: it paints through the canvas of the windowed
// parent it sits on (TGraphicParent), which also hands it the pointer events
// that fall on its rectangle.  Pictures are plain pixels, so the whole
// control, its event table and its click test run without a toolkit; a
// platform supplies only the canvas and decodes the picture files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarvok {

enum class TPixelFormat { pfDevice, pf16bit, pf24bit, pf32bit };

// A picture: rows from the top, one 0x00RRGGBB value per pixel.  The format
// is what the picture's file held; it travels with the picture when copied.
struct TBitmap {
  int Width = 0;
  int Height = 0;
  TPixelFormat PixelFormat = TPixelFormat::pfDevice;
  std::vector<std::uint32_t> Pixels;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  friend bool operator==(const TBitmap&, const TBitmap&) = default;
};

// Place and size in the parent's client coordinates.
struct TControlRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const TControlRect&, const TControlRect&) = default;
};

// The surface of a windowed parent, as its windowless controls see it.
class TCanvas {
 public:
  virtual ~TCanvas() = default;
  // Copies picture opaquely at once, its top-left corner on the top-left
  // corner of clip, at its own size; nothing outside clip changes.
  virtual void Draw(const TControlRect& clip, const TBitmap& picture) = 0;
  // Asks for a repaint of area in the parent's next paint cycle.
  virtual void Invalidate(const TControlRect& area) = 0;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

class TGraphicControl1;
using TNotifyEvent = std::function<void(TGraphicControl1& Sender)>;

// A windowed control that carries windowless ones: it paints them in its
// paint cycle and routes its pointer events to them.  A control pressed on
// keeps the pointer (the capture) until a button is released; while it
// does, only it hears of the pointer entering and leaving it.
class TGraphicParent {
 public:
  explicit TGraphicParent(TCanvas& canvas) : canvas_(canvas) {}
  ~TGraphicParent();
  TGraphicParent(const TGraphicParent&) = delete;
  TGraphicParent& operator=(const TGraphicParent&) = delete;

  TCanvas& Canvas() { return canvas_; }
  // The controls, bottom to top.
  const std::vector<TGraphicControl1*>& Controls() const { return controls_; }
  // The paint cycle: every visible control paints itself, in z-order.
  void Paint();

  // Pointer events in the parent's client coordinates.
  void MouseMove(int x, int y);
  void MouseLeave();  // the pointer left the parent
  void MouseDown(TMouseButton button, int x, int y);
  void MouseUp(TMouseButton button, int x, int y);

 private:
  friend class TGraphicControl1;
  void Insert(TGraphicControl1* control);
  void Remove(TGraphicControl1* control);
  // A control that goes away or out of sight holds neither pointer state.
  void Forget(TGraphicControl1* control);
  // The topmost visible control under x, y, if any.
  TGraphicControl1* ControlAt(int x, int y) const;
  void Enter(TGraphicControl1* control);

  TCanvas& canvas_;
  std::vector<TGraphicControl1*> controls_;  // bottom to top
  TGraphicControl1* hover_ = nullptr;        // entered and not yet left
  TGraphicControl1* capture_ = nullptr;
};

class TGraphicControl1 {
 public:
  // Three empty pictures, no handler, bounds 0, 0, 50 x 50, no parent.
  TGraphicControl1();
  ~TGraphicControl1();
  TGraphicControl1(const TGraphicControl1&) = delete;
  TGraphicControl1& operator=(const TGraphicControl1&) = delete;

  void SetParent(TGraphicParent* parent);
  TGraphicParent* Parent() const { return parent_; }
  void SetBounds(int left, int top, int width, int height);
  const TControlRect& BoundsRect() const { return bounds_; }
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }

  // A null picture changes nothing; any other is copied, so later changes
  // to the caller's picture do not reach the control.
  void SetSkinNormal(const TBitmap* picture);
  void SetSkinOver(const TBitmap* picture);
  void SetSkinDown(const TBitmap* picture);
  const TBitmap& SkinNormal() const { return normal_; }
  const TBitmap& SkinOver() const { return over_; }
  const TBitmap& SkinDown() const { return down_; }
  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }
  const TNotifyEvent& OnClick() const { return on_click_; }
  // What a screen reader calls the button: a picture has no caption to read.
  void SetAccessibleName(std::string name) { accessible_name_ = std::move(name); }
  const std::string& AccessibleName() const { return accessible_name_; }

  void Paint();
  void drawBmp(const TBitmap& picture);
  void GlyphChanged();

  void Button1MouseEnter();
  void Button1MouseLeave();
  // x, y: the pointer in the control's client coordinates.
  void Button1MouseDown(TMouseButton button, int x, int y);
  void Button1MouseUp(TMouseButton button, int x, int y);

 private:
  void Invalidate();

  TBitmap normal_, over_, down_;
  TNotifyEvent on_click_;
  std::string accessible_name_;
  TControlRect bounds_{0, 0, 50, 50};
  bool visible_ = true;
  TGraphicParent* parent_ = nullptr;
};

}  // namespace zarvok
