// An in-memory browser for tests: records what it is asked and lets a test
// raise the events a real page load would.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "browser/web_browser.h"

namespace zarvok::sim {

class SimWebBrowser final : public WebBrowser {
 public:
  explicit SimWebBrowser(std::vector<std::string>* journal = nullptr, std::string name = "browser")
      : journal_(journal), name_(std::move(name)) {}

  // --- WebBrowser ---
  void Navigate(const std::string& url) override;
  void Navigate(const NavigationRequest& request) override;
  void Stop() override;
  bool Busy() const override { return busy; }
  void SetVisible(bool v) override { visible = v; }
  bool Visible() const override { return visible; }
  std::string LocationURL() const override { return location; }
  bool HasDocument() const override { return has_document; }
  void ExecScript(const std::string& script,
                  std::function<void(const ScriptResult&)> done) override;
  void SetBounds(const BrowserBounds& b) override { bounds = b; }
  BrowserBounds Bounds() const override { return bounds; }
  void Focus() override { focused = true; }
  bool Contains(const void* target) const override;

  // --- test side ---
  // Raises the before-navigation event as a page (link, form, frame) would;
  // returns whether it was cancelled.  req.url may have been rewritten.
  bool RaiseBeforeNavigate(NavigationRequest& req);
  // Finishes the pending navigation: navigate-complete, download-complete and
  // document-complete, in the engine's order.
  void CompletePending();
  // Answers scripts: defaults to ok with an empty value.
  std::function<ScriptResult(const std::string& script)> script_responder;
  // Widget ids that count as inside this browser, besides the browser itself.
  std::vector<const void*> children;

  std::vector<NavigationRequest> navigations;  // every Navigate, both forms
  std::vector<std::string> scripts;            // every ExecScript, in order
  std::string pending;                         // address being loaded
  std::string location;
  bool busy = false;
  bool visible = true;
  bool has_document = false;
  bool focused = false;
  int stops = 0;
  BrowserBounds bounds;

 private:
  void Record(const std::string& what);
  void Start(const NavigationRequest& req);

  std::vector<std::string>* journal_;
  std::string name_;
};

}  // namespace zarvok::sim
