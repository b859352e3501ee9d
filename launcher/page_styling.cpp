// Makes the portal's pages blend into the launcher's skin, and runs scripts
// in the page for the rest of the launcher.
//
// The page lives in the web process and scripts finish later, in order of
// submission.  So each group of reads by property name is one script that
// reports what it found as text, and the rules below decide on that report
// in the order of their steps; nothing is read twice across a gap in which
// the page could have changed.
#include <stdexcept>

#include "app/channel_traits.h"
#include "app/program_values.h"
#include "app/quoted_string.h"
#include "app/url_text.h"
#include "launcher/enter_form.h"

namespace zarvok {
namespace {

constexpr char kBackgroundScript[] = "document.body.style.backgroundColor='#0e0905';";
constexpr int kStyledLeft = -3;

// The root element lookup as the page sees it: "<documentElement>;<body>;
// <compatMode>", each candidate reported as one of the words of RootState,
// or "no-mode" when the compatibility mode cannot be read as text.  Both
// candidates are reported, so that the choice by mode is made natively.
constexpr char kRootScript[] = R"JS((function () {
  function candidate(read) {
    var element, style;
    try { element = read(); } catch (e) { return 'lookup-error'; }
    if (element === null || element === undefined) return 'none';
    try { style = element.style; } catch (e) { return 'style-error'; }
    return style === null || style === undefined ? 'no-style' : 'style';
  }
  var mode;
  try {
    mode = document.compatMode;
    if (mode === null || mode === undefined) return 'no-mode';
    mode = String(mode);
  } catch (e) { return 'no-mode'; }
  return candidate(function () { return document.documentElement; }) + ';' +
         candidate(function () { return document.body; }) + ';' + mode;
})())JS";

enum class RootState { LookupError, None, StyleError, NoStyle, Style };

struct Root {
  RootState state = RootState::LookupError;
  const char* expression = "";  // how a script reaches the chosen element
};

bool ParseState(const std::string& word, RootState& out) {
  static constexpr struct {
    const char* word;
    RootState state;
  } kWords[] = {{"lookup-error", RootState::LookupError},
                {"none", RootState::None},
                {"style-error", RootState::StyleError},
                {"no-style", RootState::NoStyle},
                {"style", RootState::Style}};
  for (const auto& w : kWords)
    if (word == w.word) {
      out = w.state;
      return true;
    }
  return false;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The root element by the page's compatibility mode.  A report that is not
// the script's own (the page replaced a global the script relies on) counts
// as a failed lookup.
Root FindRoot(const std::string& report) {
  const std::size_t first = report.find(';');
  const std::size_t second = first == std::string::npos ? first : report.find(';', first + 1);
  RootState document_element = RootState::LookupError, body = RootState::LookupError;
  if (second == std::string::npos || !ParseState(report.substr(0, first), document_element) ||
      !ParseState(report.substr(first + 1, second - first - 1), body))
    return {};
  const std::string mode = report.substr(second + 1);
  if (EqualsIgnoringCase(mode, "CSS1Compat")) return {document_element, "document.documentElement"};
  return {body, "document.body"};
}

[[noreturn]] void RootLookupFailed() {
  throw std::runtime_error("The page's root element could not be read.");
}


}  // namespace

void SetPropertyText(WebBrowser& browser, const PageObject& object, const std::string& name,
                     const std::string& text) {
  // The object is looked up inside the try, so a missing one fails the write
  // like a write that the object refuses.
  const std::string script = "(function () { try { var o = " + object.expression + "; o[" +
                             QuotedString(name) + "] = " +
                             QuotedString(ValidUtf8(FromNarrowText(text))) +
                             "; return 'written'; } catch (e) { return 'failed'; } })()";
  browser.ExecScript(script, [name](const ScriptResult& r) {
    // A page that went away before the script ran is not a failed write.
    if (r.ok && r.value != "written")
      throw std::runtime_error("The page property " + name + " could not be written.");
  });
}

void TForm1::RunPageScript(const std::string& script) {
  WebBrowser& browser = WebBrowser1();
  if (!browser.HasDocument()) return;
  browser.ExecScript(script);
}

void TForm1::WebBrowser1DocumentComplete(const std::string&) {
  if (GameHandedOff) return;
  if (WebBrowser1().Busy()) return;
  RunPageScript(kBackgroundScript);
  if (!WebBrowser1().HasDocument()) return;
  WebBrowser1().ExecScript(kRootScript, [this](const ScriptResult& r) {
    // The page was replaced before the lookup ran: nothing left to style.
    if (!r.ok) return;
    const Root root = FindRoot(r.value);
    if (root.state == RootState::LookupError) RootLookupFailed();
    // A style that cannot be read ends the handler quietly.
    if (root.state == RootState::StyleError) return;
    BrowserBounds bounds = WebBrowser1().Bounds();
    bounds.left = kStyledLeft;
    WebBrowser1().SetBounds(bounds);
  });
}

void TForm1::WebBrowser1DownloadComplete() {
  if (!TraitsOf(ChannelId).hides_root_overflow) return;
  if (WebBrowser1().Busy()) return;
  if (!WebBrowser1().HasDocument()) return;
  WebBrowser1().ExecScript(kRootScript, [this](const ScriptResult& r) {
    if (!r.ok) return;
    const Root root = FindRoot(r.value);
    switch (root.state) {
      case RootState::LookupError:
        RootLookupFailed();
      case RootState::StyleError:
        throw std::runtime_error("The style of the page's root element could not be read.");
      case RootState::None:
      case RootState::NoStyle:
        return;
      case RootState::Style:
        SetPropertyText(WebBrowser1(), {std::string(root.expression) + ".style"}, "overflow",
                        "hidden");
        return;
    }
  });
}

}  // namespace zarvok
