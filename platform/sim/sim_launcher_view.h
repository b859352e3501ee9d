// The launcher window in memory.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "launcher/launcher_view.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

// A parent's surface that remembers what was drawn on it.
class SimCanvas final : public TCanvas {
 public:
  struct Drawn {
    TControlRect at;
    TBitmap picture;
  };
  void Draw(const TControlRect& clip, const TBitmap& picture) override {
    draws.push_back({clip, picture});
  }
  void Invalidate(const TControlRect& area) override { invalidated.push_back(area); }

  // The picture drawn last at a control's place, or null.
  const TBitmap* Shown(const TControlRect& at) const {
    for (auto it = draws.rbegin(); it != draws.rend(); ++it)
      if (it->at == at) return &it->picture;
    return nullptr;
  }

  std::vector<Drawn> draws;
  std::vector<TControlRect> invalidated;
};

// A panel of the launcher that carries skinned buttons.
struct SimPanel {
  SimCanvas canvas;
  TGraphicParent host{canvas};
};

// A picture of the given size whose pixels tell its file name apart from
// every other's.
inline TBitmap SimPicture(const std::string& file, int width, int height) {
  std::uint32_t seed = 2166136261u;
  for (char c : file) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  TBitmap b;
  b.Width = width;
  b.Height = height;
  b.PixelFormat = TPixelFormat::pf24bit;
  b.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                  seed & 0xFFFFFFu);
  return b;
}

class SimLauncherView final : public LauncherView {
  std::vector<std::string>* journal_;

 public:
  explicit SimLauncherView(std::vector<std::string>* journal)
      : journal_(journal), browser(journal, "launcher.browser") {}
  WebBrowser& Browser() override { return browser; }
  void Show() override { visible = true; journal_->push_back("launcher.show"); }
  void Hide() override { visible = false; journal_->push_back("launcher.hide"); }
  bool Visible() const override { return visible; }
  void Close() override { visible = false; closed = true; journal_->push_back("launcher.close"); }
  void SetCaption(const std::string& c) override { caption = c; }
  std::string Caption() const override { return caption; }
  void SetTestControlsVisible(bool v) override { test_controls = v; }
  bool TestControlsVisible() const override { return test_controls; }
  std::string EditText() const override { return edit_text; }
  void SetEditText(const std::string& t) override { edit_text = t; }
  Rect Bounds() const override { return bounds; }
  TGraphicParent& Panel(LauncherPanel p) override { return PanelOf(p).host; }
  // The close button's pictures are 36 x 36, the portal buttons' 130 x 60.
  TBitmap Picture(const std::string& file) override {
    const bool close = file.starts_with("launcher_close_");
    return SimPicture(file, close ? 36 : 130, close ? 36 : 60);
  }

  SimPanel& PanelOf(LauncherPanel p) { return panels[static_cast<std::size_t>(p)]; }

  SimWebBrowser browser;
  bool visible = false;
  bool closed = false;
  bool test_controls = true;
  std::string caption = "Zarvok";
  std::string edit_text;
  Rect bounds{233, 154, 1134, 691};
  std::array<SimPanel, 5> panels;
};

}  // namespace zarvok::sim
