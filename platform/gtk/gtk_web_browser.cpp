/*
 * Wraps one WebKit view and turns its signals into the launcher's navigation model. Each engine
 * event (policy decision, load phase, failure, script end, web process crash) is handed to
 * navigation_, which answers with a NavigationStep. Carry acts on that step: it reports completion
 * events through the app's guard, loads the next request, or recovers from a crash. When rejected
 * addresses are handed over, a script injected into every frame posts the navigations the page
 * gave up on to a message channel, and they are raised to OnBeforeNavigate2 too. The shared alive_
 * flag lets engine callbacks that outlive the browser, or reports that end it, stop before
 * touching it.
 */
#include "platform/gtk/gtk_web_browser.h"

#include <libsoup/soup.h>

#include <vector>

#include "app/url_text.h"
#include "platform/gtk/event_trace.h"
#include "platform/gtk/gtk_popup.h"
#include "platform/gtk/gtk_web_context.h"

namespace zarvok::gtk {

// Script text injected at document start into every frame when rejected addresses are handed over;
// what it posts arrives on kCatcherChannel.
extern const char kGameStartCatcherScript[];

namespace {

// One string serves both as the signal detail and as the registered handler name, so the
// connection and the registration cannot drift apart.
constexpr const char* kCatcherChannel = "zarvokNavigation";
// Longer than any address a portal sends, short enough to keep a hostile
// page from making the launcher copy megabytes per message.
constexpr std::size_t kMaxCaughtAddress = 4 * 1024 * 1024;

// Null-safe conversion for the engine's getters, which may return null; null becomes the empty
// string.
std::string Str(const char* s) { return s ? s : ""; }

// Escapes the five characters that could end a double-quoted attribute or open markup, for example
// a"b becomes a&quot;b; going one char at a time means an inserted "&amp;" is never escaped twice.
std::string HtmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Form decoding: '+' becomes a space before percent-unescaping, so "a+b%2Bc" gives "a b+c" and an
// encoded plus survives; when g_uri_unescape_string returns null, the plus-replaced text is kept
// as it is.
std::string FormDecode(std::string s) {
  for (char& c : s)
    if (c == '+') c = ' ';
  gchar* d = g_uri_unescape_string(s.c_str(), nullptr);
  std::string out = d ? d : s;
  g_free(d);
  return out;
}

// Serializes headers as "Name: value\r\n" lines, the form ApplyHeaderLines reads back; null
// headers give the empty string, which Load treats as no headers at all.
std::string HeaderLines(SoupMessageHeaders* headers) {
  std::string out;
  if (!headers) return out;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer data) {
        auto* s = static_cast<std::string*>(data);
        *s += std::string(name) + ": " + value + "\r\n";
      },
      &out);
  return out;
}

// Splits on CRLF, and a last line without one is still read; lines with no colon or an empty name
// are skipped, leading spaces of the value are trimmed, and replace means a repeated name keeps
// its last value.
void ApplyHeaderLines(WebKitURIRequest* request, const std::string& lines) {
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  if (!headers) return;
  std::size_t pos = 0;
  while (pos < lines.size()) {
    std::size_t end = lines.find("\r\n", pos);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(pos, end - pos);
    pos = end + 2;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    soup_message_headers_replace(headers, line.substr(0, colon).c_str(), value.c_str());
  }
}

// Takes a reference so the engine's request outlives the policy callback inside
// NavigationRequest::native; the last shared_ptr copy to go drops it.
std::shared_ptr<void> HoldRequest(WebKitURIRequest* request) {
  g_object_ref(request);
  return std::shared_ptr<void>(request, [](void* p) { g_object_unref(p); });
}

// Only a JavaScript string counts: a number, object or missing property gives "" with present
// false, so callers can tell an absent field from an empty one.
std::string MemberString(JSCValue* obj, const char* name, bool* present = nullptr) {
  JSCValue* v = jsc_value_object_get_property(obj, name);
  std::string out;
  const bool is_string = v && jsc_value_is_string(v);
  if (is_string) {
    gchar* s = jsc_value_to_string(v);
    out = s ? s : "";
    g_free(s);
  }
  if (present) *present = is_string;
  if (v) g_object_unref(v);
  return out;
}

}  // namespace

// False only for a dropped address that the engine refused with CANNOT_SHOW_URI; OnLoadFailed then
// claims the failure and the current page stays. Every other failure gets the engine's error page.
bool ShowsErrorPage(RejectedAddresses rejected, const GError* error) {
  return !(rejected == RejectedAddresses::kDropped && error &&
           g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI));
}

GtkWebBrowser::GtkWebBrowser(AppPlatform& app, std::string name, WebKitWebView* related,
                             RejectedAddresses rejected)
    : app_(app), name_(std::move(name)), rejected_(rejected) {
  // Made before the view so the catcher script and channel are already in place for the view's
  // first load; this browser owns it alone.
  content_ = webkit_user_content_manager_new();
  if (rejected == RejectedAddresses::kHandedOver) {
    WebKitUserScript* script = webkit_user_script_new(
        kGameStartCatcherScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
    // The detailed signal name limits this handler to messages posted to the catcher channel.
    g_signal_connect(content_,
                     (std::string("script-message-received::") + kCatcherChannel).c_str(),
                     G_CALLBACK(OnCatcherMessage), this);
    webkit_user_content_manager_register_script_message_handler(content_, kCatcherChannel);
  }

  // A related view shares its context with the view it is related to; any other view uses the
  // shared web context.
  if (related) {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                         "user-content-manager", content_, nullptr));
  } else {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(),
                                         "user-content-manager", content_, nullptr));
  }
  // Sinks the floating reference so the destructor's unref is balanced even while a container
  // holds the widget.
  g_object_ref_sink(view_);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(OnTitle), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
  // Nothing opens from window.open unless the view makes the new one.
  g_signal_connect(view_, "create", G_CALLBACK(CreatePopupView), nullptr);
}

// alive_ is cleared first, so pending script callbacks and the checks after reports in the load
// handlers see the browser gone; disconnecting by this keeps later signals from reaching freed
// memory.
GtkWebBrowser::~GtkWebBrowser() {
  *alive_ = false;
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_, this);
  g_object_unref(view_);
  g_object_unref(content_);
}

// A bare address becomes a GET with no headers, which Load sends through load_uri once navigation_
// returns a load step.
void GtkWebBrowser::Navigate(const std::string& url) {
  Trace("navigate", {{"view", name_}, {"url", url}});
  NavigationRequest req;
  req.url = url;
  Carry(navigation_.Navigate(req), url);
}

void GtkWebBrowser::Navigate(const NavigationRequest& req) {
  Trace("navigate-full", {{"view", name_}, {"url", req.url}, {"method", req.method}});
  Carry(navigation_.Navigate(req), req.url);
}

// Four paths: a plain GET goes by address; the engine's own request, when its address is
// unchanged, is replayed with its body; a POST with a body is rebuilt as a self-submitting form;
// anything else becomes a new request carrying the header lines. For example, a POST whose address
// a handler rewrote no longer matches its request object and takes the form path.
void GtkWebBrowser::Load(const NavigationRequest& req) {
  if (req.method == "GET" && !req.native && req.headers.empty()) {
    webkit_web_view_load_uri(view_, req.url.c_str());
    return;
  }
  auto* native = static_cast<WebKitURIRequest*>(req.native.get());
  if (native && Str(webkit_uri_request_get_uri(native)) == req.url) {
    // The engine's own request object carries the body: loading it again
    // re-posts exactly what the page sent.
    webkit_web_view_load_request(view_, native);
    return;
  }
  if (req.method == "POST" && req.post_data) {
    LoadPostForm(req);
    return;
  }
  WebKitURIRequest* request = webkit_uri_request_new(req.url.c_str());
  ApplyHeaderLines(request, req.headers);
  webkit_web_view_load_request(view_, request);
  g_object_unref(request);
}

// A POST that the page could not make itself (its address was rejected) has
// no request object to repeat, and the engine cannot be handed a body.  A
// form that submits itself makes the engine send the same fields by POST.
void GtkWebBrowser::LoadPostForm(const NavigationRequest& req) {
  // The action is escaped because it sits in a double-quoted attribute; the page itself is plain
  // black while it submits.
  std::string html =
      "<!DOCTYPE html><html><body style=\"background:#000\">"
      "<form id=\"f\" method=\"post\" enctype=\"application/x-www-form-urlencoded\" action=\"" +
      HtmlEscape(req.url) + "\">";
  const std::string& body = *req.post_data;
  std::size_t pos = 0;
  // Splits the body on '&'; pos may reach size to read the last pair, and an empty pair is
  // skipped. For example "a=1&b" gives a="1" and b="" because a key without '=' takes the whole
  // pair. An empty body adds no fields.
  while (pos <= body.size() && !body.empty()) {
    std::size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    const std::string pair = body.substr(pos, amp - pos);
    pos = amp + 1;
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const std::string key = FormDecode(pair.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : FormDecode(pair.substr(eq + 1));
    html += "<input type=\"hidden\" name=\"" + HtmlEscape(key) + "\" value=\"" +
            HtmlEscape(value) + "\">";
  }
  html += "</form><script>document.getElementById('f').submit();</script></body></html>";
  // The form's action is an absolute address, so the about:blank base does not affect where it
  // posts.
  webkit_web_view_load_html(view_, html.c_str(), "about:blank");
}

// The model is told first, then the engine stops, and the step is carried with the address the
// view shows now.
void GtkWebBrowser::Stop() {
  const NavigationStep step = navigation_.Stop();
  webkit_web_view_stop_loading(view_);
  Carry(step, LocationURL());
}

void GtkWebBrowser::Settle() {
  if (on_settled) Guarded(app_, on_settled);
}

// Order matters: navigate-complete, then download- and document-complete, are reported before
// settling and before any next load, so handlers see the finished page before a resumed load
// starts; crash recovery comes last.
void GtkWebBrowser::Carry(const NavigationStep& step, const std::string& engine_url) {
  if (step.navigate_complete) {
    Trace("navigate-complete", {{"view", name_}, {"url", engine_url}});
    Guarded(app_, [&] {
      if (events.OnNavigateComplete2) events.OnNavigateComplete2(engine_url);
    });
  }
  if (step.document_complete) {
    Trace("document-complete", {{"view", name_}, {"url", engine_url}});
    Guarded(app_, [&] {
      if (events.OnDownloadComplete) events.OnDownloadComplete();
    });
    Guarded(app_, [&] {
      if (events.OnDocumentComplete) events.OnDocumentComplete(engine_url);
    });
  }
  if (step.settled) Settle();
  if (step.load) {
    if (step.resumed) Trace("navigate-resumed", {{"view", name_}, {"url", step.load->url}});
    Load(*step.load);
  }
  switch (step.recovery) {
    case CrashRecovery::kNone: break;
    case CrashRecovery::kReload: webkit_web_view_reload(view_); break;
    case CrashRecovery::kErrorPage: ShowCrashPage(engine_url); break;
  }
}

bool GtkWebBrowser::Busy() const { return webkit_web_view_is_loading(view_); }

void GtkWebBrowser::SetVisible(bool visible) { gtk_widget_set_visible(widget(), visible); }

bool GtkWebBrowser::Visible() const { return gtk_widget_get_visible(widget()); }

std::string GtkWebBrowser::LocationURL() const { return Str(webkit_web_view_get_uri(view_)); }

// navigation_ hears ScriptSent at once and ScriptDone when the engine answers, with whether the
// view is still loading. done is always called while the browser lives, with ok false when the
// script failed.
void GtkWebBrowser::ExecScript(const std::string& script,
                               std::function<void(const ScriptResult&)> done) {
  struct Pending {
    GtkWebBrowser* self;
    std::shared_ptr<bool> alive;
    AppPlatform* app;
    std::function<void(const ScriptResult&)> done;
  };
  auto* pending = new Pending{this, alive_, &app_, std::move(done)};
  webkit_web_view_evaluate_javascript(
      view_, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Pending> p(static_cast<Pending*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        ScriptResult r;
        // ok means the engine returned a value; undefined and null leave the text empty, anything
        // else is its string form.
        if (value) {
          r.ok = true;
          if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
            gchar* s = jsc_value_to_string(value);
            r.value = s ? s : "";
            g_free(s);
          }
          g_object_unref(value);
        }
        if (error) g_error_free(error);
        // After the browser is gone the callback only frees what it holds: neither the model nor
        // done is reached.
        if (!*p->alive) return;
        GtkWebBrowser* self = p->self;
        self->Carry(self->navigation_.ScriptDone(webkit_web_view_is_loading(self->view_)),
                    self->LocationURL());
        if (p->done) Guarded(*p->app, [&] { p->done(r); });
      },
      pending);
  Carry(navigation_.ScriptSent(), LocationURL());
}

void GtkWebBrowser::SetBounds(const BrowserBounds& bounds) {
  bounds_ = bounds;
  if (place) place(bounds);
}

void GtkWebBrowser::Focus() { gtk_widget_grab_focus(widget()); }

// target is taken as a GtkWidget; true for the view itself or any widget inside it.
bool GtkWebBrowser::Contains(const void* target) const {
  if (!target) return false;
  auto* w = static_cast<GtkWidget*>(const_cast<void*>(target));
  return w == widget() || gtk_widget_is_ancestor(w, widget());
}

// The handler may rewrite req and set cancel; raw keeps the address as the page asked for it, so
// the trace shows what arrived. Beyond 65536 characters only the first 2048 are traced, beside the
// full length.
bool GtkWebBrowser::RaiseBeforeNavigate(NavigationRequest& req, const char* source) {
  bool cancel = false;
  const std::string raw = req.url;
  Guarded(app_, [&] {
    if (events.OnBeforeNavigate2) events.OnBeforeNavigate2(req, cancel);
  });
  if (TraceEnabled()) {
    // A megabyte-long address is reported by its length and head.
    const bool cut = raw.size() > 65536;
    Trace("before-navigate", {{"view", name_},
                              {"source", source},
                              {"url", cut ? raw.substr(0, 2048) : raw},
                              {"url_length", std::to_string(raw.size())},
                              {"method", req.method},
                              {"body", req.post_data.value_or("")},
                              {"frame", req.target_frame},
                              {"cancel", cancel ? "1" : "0"}});
  }
  return cancel;
}

// Returning TRUE after ignore claims the decision; FALSE leaves it to the engine's default, as for
// responses and new windows.
gboolean GtkWebBrowser::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<GtkWebBrowser*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A link or a form aimed at a new window leaves this browser: it opens a
    // pop-up, which is neither the launcher nor the game, so no rule may see
    // it and hide the launcher on its behalf.
    Trace("new-window", {{"view", self->name_},
                         {"url", Str(webkit_uri_request_get_uri(request)).substr(0, 2048)},
                         {"frame", Str(webkit_navigation_action_get_frame_name(action))}});
    return FALSE;
  }
  NavigationRequest req;
  req.url = Str(webkit_uri_request_get_uri(request));
  req.method = Str(webkit_uri_request_get_http_method(request));
  // An empty method is taken as GET.
  if (req.method.empty()) req.method = "GET";
  req.headers = HeaderLines(webkit_uri_request_get_http_headers(request));
  req.target_frame = Str(webkit_navigation_action_get_frame_name(action));
  req.native = HoldRequest(request);
  // Copied before the handler runs, since the handler may rewrite req.url while the model must
  // hear the engine's own address.
  const std::string engine_url = req.url;
  const bool cancel = self->RaiseBeforeNavigate(req, "navigation");
  self->Carry(self->navigation_.PolicyDecided(engine_url, cancel), engine_url);
  if (cancel) webkit_policy_decision_ignore(decision);
  return cancel;
}

// The channel belongs to this browser's own content manager, which no other
// view shares (pop-ups get one of their own, without the channel): every
// message comes from this view's main frame or one of its frames.
void GtkWebBrowser::OnCatcherMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                     gpointer data) {
  // Messages come from page script, so a non-object is dropped before any field is read.
  auto* self = static_cast<GtkWebBrowser*>(data);
  JSCValue* msg = webkit_javascript_result_get_js_value(result);
  if (!msg || !jsc_value_is_object(msg)) return;
  // The page posts these itself, so every field is checked before use.
  bool has_url = false, has_body = false;
  NavigationRequest req;
  req.url = MemberString(msg, "url", &has_url);
  const std::string kind = MemberString(msg, "kind");
  const std::string method = MemberString(msg, "method");
  const std::string body = MemberString(msg, "body", &has_body);
  req.target_frame = MemberString(msg, "frame");
  // An address must be a non-empty string within the size limit, and kind must be one of the three
  // the script reports.
  if (!has_url || req.url.empty() || req.url.size() > kMaxCaughtAddress) return;
  if (kind != "link" && kind != "form" && kind != "frame") return;
  // Any method other than POST becomes GET; a POST needs a string body, and its content type is
  // set to match the urlencoded body that LoadPostForm decodes.
  req.method = method == "POST" ? "POST" : "GET";
  if (req.method == "POST") {
    if (!has_body || body.size() > kMaxCaughtAddress) return;
    req.post_data = body;
    req.headers = "Content-Type: application/x-www-form-urlencoded\r\n";
  }
  // The cancel result is not used here.
  self->RaiseBeforeNavigate(req, kind.c_str());
  // Whatever the rules decided, the page has already dropped the navigation:
  // the engine could not have made it.
}

void GtkWebBrowser::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<GtkWebBrowser*>(data);
  const std::string uri = Str(webkit_web_view_get_uri(view));
  // The four load events are 0 to 3, and the mask keeps any other value inside the table.
  static const char* const kPhases[] = {"started", "redirected", "committed", "finished"};
  Trace("load", {{"view", self->name_}, {"phase", kPhases[event & 3]}, {"url", uri}});
  switch (event) {
    case WEBKIT_LOAD_STARTED: self->Carry(self->navigation_.LoadStarted(), uri); break;
    case WEBKIT_LOAD_COMMITTED:
      // Saved so Finished reports the committed address rather than whatever the view shows later.
      self->committed_uri_ = uri;
      self->Carry(self->navigation_.Committed(uri), uri);
      break;
    case WEBKIT_LOAD_FINISHED: {
      // Held by copy: a handler reached through Carry may destroy the browser, and on_load_ended
      // must then not run.
      const auto alive = self->alive_;  // the reports may end the window
      self->Carry(self->navigation_.Finished(), self->committed_uri_);
      if (*alive && self->on_load_ended) self->on_load_ended();
      break;
    }
    default: break;
  }
}

gboolean GtkWebBrowser::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                     gpointer data) {
  auto* self = static_cast<GtkWebBrowser*>(data);
  Trace("load-failed", {{"view", self->name_}, {"url", Str(uri)},
                        {"error", error ? error->message : ""}});
  // Same guard as in OnLoadChanged; once the browser is gone the failure is left to the engine.
  const auto alive = self->alive_;
  self->Carry(self->navigation_.Failed(), Str(uri));
  if (*alive && self->on_load_ended) self->on_load_ended();
  // TRUE: handled, and the engine leaves the page as it was.
  return *alive && !ShowsErrorPage(self->rejected_, error);
}

void GtkWebBrowser::OnTitle(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<GtkWebBrowser*>(data);
  const std::string title = ValidUtf8(Str(webkit_web_view_get_title(self->view_)));
  Trace("title", {{"view", self->name_}, {"title", title.substr(0, 4096)}});
  Guarded(self->app_, [&] {
    if (self->events.OnTitleChange) self->events.OnTitleChange(title);
  });
}

// Crash counts come from navigation_; the step it returns picks a reload, the crash page or
// nothing.
void GtkWebBrowser::OnWebProcessTerminated(WebKitWebView* view,
                                           WebKitWebProcessTerminationReason reason,
                                           gpointer data) {
  auto* self = static_cast<GtkWebBrowser*>(data);
  // Ended by the program itself: nothing to recover.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const std::string uri = Str(webkit_web_view_get_uri(view));
  const NavigationStep step = self->navigation_.WebProcessCrashed(uri);
  Trace("web-process-terminated",
        {{"view", self->name_}, {"url", uri}, {"count", std::to_string(step.crashes)}});
  self->Carry(step, uri);
}

// Shown as alternate content for the failed address, so the location still reads that page; with
// no address it uses about:blank.
void GtkWebBrowser::ShowCrashPage(const std::string& uri) {
  const std::string html =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Zarvok</title></head>"
      "<body style=\"background:#0e0905;color:#e8d9b0;font:14px sans-serif;text-align:center;"
      "padding-top:80px\"><p>This page stopped working.</p><p>该页面已停止运行，请稍后重试。</p>"
      "</body></html>";
  webkit_web_view_load_alternate_html(view_, html.c_str(),
                                      uri.empty() ? "about:blank" : uri.c_str(), nullptr);
}

}  // namespace zarvok::gtk
