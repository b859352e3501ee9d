// The launcher window in memory.
#pragma once
#include <string>
#include <vector>

#include "launcher/launcher_view.h"
#include "platform/sim/sim_web_browser.h"

namespace zarvok::sim {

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

  SimWebBrowser browser;
  bool visible = false;
  bool closed = false;
  bool test_controls = true;
  std::string caption = "Zarvok";
  std::string edit_text;

};

}  // namespace zarvok::sim
