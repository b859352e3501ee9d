// What the browser owes its owner while a navigation it was asked for is on
// its way, kept apart from the engine so that a table of engine event
// sequences can test it.
//
// The engine says what happens to a load (policy decided, load started,
// committed, finished, failed, web process gone) but not which request of
// ours a load belongs to, and it does not say when a script on the shown
// page aborts a navigation that was approved and not yet started
// (document.write does: the launcher's placeholder page writes itself while
// the login page is asked for).  The machine follows the last navigation
// asked of the browser through those events and answers each with a step:
// the reports to raise and what to ask of the engine.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "browser/web_browser.h"

namespace zarvok {

// What the engine is to do after a web process went away under a page.
enum class CrashRecovery {
  kNone,
  kReload,      // the first time on this address: load it again
  kErrorPage,   // again on the same address: no reload loop, a page that says so
};

struct NavigationStep {
  std::optional<NavigationRequest> load;  // hand this request to the engine
  bool resumed = false;                   // load repeats an aborted navigation
  bool navigate_complete = false;         // raise OnNavigateComplete2
  bool document_complete = false;         // raise OnDownloadComplete, OnDocumentComplete
  bool settled = false;                   // the awaited navigation is over
  CrashRecovery recovery = CrashRecovery::kNone;
  int crashes = 0;                        // on this address so far, with recovery
};

class NavigationState {
 public:
  // --- what the owner asks ---
  // A new navigation replaces any outstanding one: the later of two wins.
  NavigationStep Navigate(const NavigationRequest& request);
  NavigationStep Stop();

  // --- what the engine reports ---
  // A navigation action of any frame was decided: cancelled by the rules or
  // let through.
  NavigationStep PolicyDecided(const std::string& engine_url, bool cancelled);
  NavigationStep LoadStarted();
  NavigationStep Committed(const std::string& engine_url);
  NavigationStep Finished();
  NavigationStep Failed();
  // A script has been handed to the engine for the page now shown.
  NavigationStep ScriptSent();
  // A script run in the page has finished; engine_loading is whether the
  // engine is loading anything now.
  NavigationStep ScriptDone(bool engine_loading);
  // The web process ended by itself (a crash, memory): not when the program
  // ended it on purpose.
  NavigationStep WebProcessCrashed(const std::string& engine_url);

  // Whether a navigation asked of the browser is still on its way.
  bool Outstanding() const { return outstanding_.has_value(); }
  // Whether any page has committed: a document scripts can run in.
  bool HasDocument() const { return has_document_; }

 private:
  // Asks for the outstanding navigation again; the once-only bound is the
  // caller's to check.
  NavigationStep Reissue();

  enum class Phase {
    kAsked,     // handed to the engine, its policy not yet decided
    kApproved,  // its policy said yes; the engine has not started loading it
    kStarted,   // a load began after the approval: the engine is on it
  };
  std::optional<NavigationRequest> outstanding_;
  Phase phase_ = Phase::kAsked;
  // Issued again once: behind a script that may abort it, or after a
  // script that did.  An approved load that has not yet started looks
  // aborted too, and re-issuing it cancels it: without this bound, a page
  // that completes meanwhile (the blank page a cancelled load leaves) would
  // have it re-issued after every completion, endlessly.
  bool resumed_ = false;
  bool has_document_ = false;
  std::map<std::string, int> crashes_;
};

// Whether the engine's spelling of an address is the one a caller asked
// for: the engine drops tabs and line breaks, trims blanks and control
// characters at the ends, and percent-encodes what is not ASCII.
bool SameAddress(const std::string& asked, const std::string& engine);

}  // namespace zarvok
