#include "browser/navigation_state.h"

namespace zarvok {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding as the engine's URI library does it: a '%' without two
// hex digits, or an escaped NUL, makes the text no address at all.
std::optional<std::string> Unescaped(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
    const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

}  // namespace

bool SameAddress(const std::string& asked, const std::string& engine) {
  std::string a;
  for (char c : asked)
    if (c != '\t' && c != '\n' && c != '\r') a += c;
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!a.empty() && blank(a.back())) a.pop_back();
  std::size_t lead = 0;
  while (lead < a.size() && blank(a[lead])) ++lead;
  a.erase(0, lead);
  if (a == engine) return true;
  const auto ua = Unescaped(a), ue = Unescaped(engine);
  return ua && ue && *ua == *ue;
}

NavigationStep NavigationState::Navigate(const NavigationRequest& request) {
  outstanding_ = request;
  phase_ = Phase::kAsked;
  resumed_ = false;
  NavigationStep step;
  step.load = request;
  return step;
}

NavigationStep NavigationState::Stop() {
  outstanding_.reset();
  NavigationStep step;
  step.settled = true;
  return step;
}

// Every frame's navigations come here, the redirects of a load too: only
// one to the address asked for is ours.
NavigationStep NavigationState::PolicyDecided(const std::string& engine_url, bool cancelled) {
  NavigationStep step;
  if (!outstanding_ || !SameAddress(outstanding_->url, engine_url)) return step;
  if (cancelled) {
    outstanding_.reset();
    step.settled = true;
  } else if (phase_ == Phase::kAsked) {
    phase_ = Phase::kApproved;  // a second approval of a started load changes nothing
  }
  return step;
}

NavigationStep NavigationState::LoadStarted() {
  if (outstanding_ && phase_ == Phase::kApproved) phase_ = Phase::kStarted;
  return {};
}

// A commit before our load started is the page that was there finishing
// (or writing itself): ours is still to come.
NavigationStep NavigationState::Committed(const std::string& engine_url) {
  if (outstanding_ && phase_ == Phase::kStarted) outstanding_.reset();
  has_document_ = true;
  // A page that commits elsewhere has recovered from whatever crashed: the
  // count starts again.
  if (!crashes_.count(engine_url)) crashes_.clear();
  NavigationStep step;
  step.navigate_complete = true;
  step.settled = true;
  return step;
}

NavigationStep NavigationState::Finished() {
  NavigationStep step;
  step.document_complete = true;
  return step;
}

NavigationStep NavigationState::Failed() {
  if (outstanding_ && phase_ == Phase::kStarted) outstanding_.reset();
  NavigationStep step;
  step.settled = true;
  return step;
}

// A script on the page that is shown (document.write, document.open) aborts
// a navigation that the engine has been handed but has not started: the
// page's own navigations are ended when its document is opened anew.  The
// engine runs what it is handed in order, so the navigation asked again
// right behind the script is taken after it, without waiting for the
// script's reply.  Before any page there is nothing for a script to run in.
NavigationStep NavigationState::ScriptSent() {
  NavigationStep step;
  if (!outstanding_ || phase_ == Phase::kStarted || resumed_ || !has_document_) return step;
  return Reissue();
}

// Approved but never started, and nothing loading: the script that just ran
// on the old page has aborted it.  It is issued again, once.
NavigationStep NavigationState::ScriptDone(bool engine_loading) {
  NavigationStep step;
  if (!outstanding_ || phase_ != Phase::kApproved || resumed_ || engine_loading) return step;
  return Reissue();
}

NavigationStep NavigationState::Reissue() {
  phase_ = Phase::kAsked;
  resumed_ = true;
  NavigationStep step;
  step.load = *outstanding_;
  step.resumed = true;
  return step;
}

NavigationStep NavigationState::WebProcessCrashed(const std::string& engine_url) {
  NavigationStep step;
  step.crashes = ++crashes_[engine_url];
  step.settled = true;
  step.recovery = step.crashes == 1 && !engine_url.empty() ? CrashRecovery::kReload
                                                           : CrashRecovery::kErrorPage;
  return step;
}

}  // namespace zarvok
