// WebBrowser on a WebKitWebView.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "app/platform.h"
#include "browser/navigation_state.h"
#include "browser/web_browser.h"

namespace zarvok::gtk {

// What becomes of a link or a form to an address the engine rejects, such
// as a game start: a script in every frame hands it to OnBeforeNavigate2,
// or the engine drops it.  The script runs in each document the view loads,
// so a view whose owner has no navigation rules goes without it.
enum class RejectedAddresses { kHandedOver, kDropped };

// Whether the engine replaces the page with its error page for a failed
// load.  A view that drops rejected addresses keeps its page when one is
// followed, as the catcher's view does: the engine has nothing to show it.
bool ShowsErrorPage(RejectedAddresses rejected, const GError* error);

class GtkWebBrowser final : public WebBrowser {
 public:
  // name tags the trace; related (may be null) is a view whose web process
  // this one shares, which makes handing a page over to it cheap.
  GtkWebBrowser(AppPlatform& app, std::string name, WebKitWebView* related,
                RejectedAddresses rejected = RejectedAddresses::kHandedOver);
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
  bool HasDocument() const override { return navigation_.HasDocument(); }
  void ExecScript(const std::string& script,
                  std::function<void(const ScriptResult&)> done) override;
  void SetBounds(const BrowserBounds& bounds) override;
  BrowserBounds Bounds() const override { return bounds_; }
  void Focus() override;
  bool Contains(const void* target) const override;

  // Told whenever the navigation asked of this browser last may have come
  // to its end: a page commits, a load fails, the navigation is stopped or
  // cancelled, the web process goes.  Set once, by the window that shows
  // the browser.
  std::function<void()> on_settled;
  // Whether the navigation asked of this browser last is still on its way.
  bool NavigationPending() const { return navigation_.Outstanding(); }
  // Told when a load has finished or failed, after the reports it raised.
  std::function<void()> on_load_ended;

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
  // Carries out what the navigation state answered to an event: its reports
  // first, then on_settled, then what it asks of the engine.
  void Carry(const NavigationStep& step, const std::string& engine_url);
  void LoadPostForm(const NavigationRequest& req);
  void Load(const NavigationRequest& req);
  void ShowCrashPage(const std::string& engine_url);
  void Settle();

  AppPlatform& app_;
  std::string name_;
  RejectedAddresses rejected_;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  BrowserBounds bounds_;
  NavigationState navigation_;
  // The address of the document that last committed: a load that finishes
  // reports it, while the engine's own address may already name a
  // navigation asked for since.
  std::string committed_uri_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zarvok::gtk
