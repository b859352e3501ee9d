// The embedded browser as the windows use it: the operations and events of
// the browser control, with plain values only.  The real implementation sits
// on WebKitGTK (platform/gtk), the simulated one records what it is asked
// (platform/sim).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zarvok {

// One navigation as the before-navigation event delivers it.  The same value
// can be given back to Navigate (full form) on another browser to repeat the
// request with its method, body and headers.
struct NavigationRequest {
  std::string url;                       // the address, as the page wrote it
  int flags = 0;
  std::string target_frame;              // frame name, empty for the top page
  std::string method = "GET";
  std::optional<std::string> post_data;  // body of a POST, as sent
  std::string headers;                   // "Name: value\r\n" lines
  // The engine's own request object, when there is one; lets the real
  // browser re-issue the request exactly.  Opaque to the core.
  std::shared_ptr<void> native;
};

// Outcome of a script run in the page.
struct ScriptResult {
  bool ok = false;      // false: no document, or the script threw
  std::string value;    // the script's value as text
};

struct BrowserBounds {
  int left = 0, top = 0, width = 0, height = 0;
};

struct BrowserEvents {
  // Setting cancel drops the navigation.  The handler may rewrite req.url.
  std::function<void(NavigationRequest& req, bool& cancel)> OnBeforeNavigate2;
  std::function<void(const std::string& url)> OnNavigateComplete2;
  std::function<void(const std::string& url)> OnDocumentComplete;
  std::function<void()> OnDownloadComplete;
  std::function<void(const std::string& title)> OnTitleChange;
};

class WebBrowser {
 public:
  virtual ~WebBrowser() = default;

  BrowserEvents events;

  virtual void Navigate(const std::string& url) = 0;
  // Full form: repeats a request taken from a before-navigation event; the
  // target frame is always the browser's own top page.
  virtual void Navigate(const NavigationRequest& request) = 0;
  virtual void Stop() = 0;
  virtual bool Busy() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() const = 0;
  virtual std::string LocationURL() const = 0;
  // Whether a document is loaded that scripts can run in.
  virtual bool HasDocument() const = 0;
  // Runs script text in the current page as it stands.  Scripts run
  // asynchronously on the real engine: done (optional) gets the outcome later,
  // in order of submission.
  virtual void ExecScript(const std::string& script,
                          std::function<void(const ScriptResult&)> done = {}) = 0;
  virtual void SetBounds(const BrowserBounds& bounds) = 0;
  virtual BrowserBounds Bounds() const = 0;
  virtual void Focus() = 0;
  // Whether a message aimed at target (an opaque widget id from a Message)
  // lands inside this browser.
  virtual bool Contains(const void* target) const = 0;
};

}  // namespace zarvok
