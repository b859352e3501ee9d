// WebBrowser on a WebKitWebView.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/platform.h"
#include "browser/web_browser.h"

namespace zarvok::gtk {

class GtkWebBrowser final : public WebBrowser {
 public:
  // name tags the trace; related (may be null) is a view whose web process
  // this one shares, which makes handing a page over to it cheap.
  GtkWebBrowser(AppPlatform& app, std::string name, WebKitWebView* related);
  ~GtkWebBrowser() override;
  GtkWebBrowser(const GtkWebBrowser&) = delete;
  GtkWebBrowser& operator=(const GtkWebBrowser&) = delete;

  WebKitWebView* view() const { return view_; }
  GtkWidget* widget() const { return GTK_WIDGET(view_); }
  // Puts the view at bounds inside its container; set by the window.
  std::function<void(const BrowserBounds&)> place;

  void Navigate(const std::string& url) override;
  void Navigate(const NavigationRequest& request) override;
  void Stop() override;
  bool Busy() const override;
  void SetVisible(bool visible) override;
  bool Visible() const override;
  std::string LocationURL() const override;
  bool HasDocument() const override { return has_document_; }
  void ExecScript(const std::string& script,
                  std::function<void(const ScriptResult&)> done) override;
  void SetBounds(const BrowserBounds& bounds) override;
  BrowserBounds Bounds() const override { return bounds_; }
  void Focus() override;
  bool Contains(const void* target) const override;

  // Runs done once the navigation asked of this browser last commits, fails,
  // is stopped or is cancelled (at once when none is pending); an empty
  // function forgets a waiting one.
  void WhenSettled(std::function<void()> done);

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static void OnCatcherMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer self);

  // Runs the before-navigation event; returns whether it cancelled.
  bool RaiseBeforeNavigate(NavigationRequest& req, const char* source);
  void LoadPostForm(const NavigationRequest& req);
  void Load(const NavigationRequest& req);
  // Re-issues the outstanding navigation if a script has just aborted it.
  void ResumeAbortedNavigation();
  void Settle();

  AppPlatform& app_;
  std::string name_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  BrowserBounds bounds_;
  // The last navigation asked of this browser that has not yet committed.
  // A script that calls document.write on the shown page silently aborts
  // it, which the engine the launcher was written for did not do.
  std::optional<NavigationRequest> outstanding_;
  bool outstanding_approved_ = false;  // its navigation policy said yes
  bool outstanding_started_ = false;   // and its load began after that
  // It was issued again once already.  An approved load that has not yet
  // started looks aborted too, and re-issuing it cancels it: without this
  // bound, a page that completes meanwhile (the blank page a cancelled load
  // leaves) re-issued it after every completion, endlessly.
  bool outstanding_resumed_ = false;
  bool has_document_ = false;
  std::function<void()> settled_;
  // Crashes of the web process per address: the first reloads the page, a
  // second one shows an error page instead of reloading in a loop.
  std::map<std::string, int> crashes_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zarvok::gtk
