#include "platform/sim/sim_web_browser.h"

#include <algorithm>

namespace zarvok::sim {

void SimWebBrowser::Record(const std::string& what) {
  if (journal_) journal_->push_back(name_ + "." + what);
}

void SimWebBrowser::Start(const NavigationRequest& req) {
  navigations.push_back(req);
  Record("navigate " + req.url);
  // The control raises its before-navigation event from inside Navigate, so
  // a handler that navigates sees its own navigation nested in the call.
  NavigationRequest copy = req;
  if (RaiseBeforeNavigate(copy)) return;
  pending = copy.url;
  busy = true;
}

void SimWebBrowser::Navigate(const std::string& url) {
  NavigationRequest req;
  req.url = url;
  Start(req);
}

void SimWebBrowser::Navigate(const NavigationRequest& request) {
  NavigationRequest req = request;
  req.target_frame = "_self";
  Start(req);
}

void SimWebBrowser::Stop() {
  ++stops;
  Record("stop");
  pending.clear();
  busy = false;
}

void SimWebBrowser::ExecScript(const std::string& script,
                               std::function<void(const ScriptResult&)> done) {
  scripts.push_back(script);
  Record("script " + script);
  ScriptResult r;
  if (!has_document) {
    r.ok = false;
  } else if (script_responder) {
    r = script_responder(script);
  } else {
    r.ok = true;
  }
  if (done) done(r);
}

bool SimWebBrowser::Contains(const void* target) const {
  return target == this ||
         std::find(children.begin(), children.end(), target) != children.end();
}

bool SimWebBrowser::RaiseBeforeNavigate(NavigationRequest& req) {
  bool cancel = false;
  if (events.OnBeforeNavigate2) events.OnBeforeNavigate2(req, cancel);
  return cancel;
}

void SimWebBrowser::CompletePending() {
  if (pending.empty()) return;
  location = pending;
  pending.clear();
  has_document = true;
  if (events.OnNavigateComplete2) events.OnNavigateComplete2(location);
  // A handler may have sent the browser on at once: it is loading again.
  busy = !pending.empty();
  if (events.OnDownloadComplete) events.OnDownloadComplete();
  if (events.OnDocumentComplete) events.OnDocumentComplete(location);
}

}  // namespace zarvok::sim
