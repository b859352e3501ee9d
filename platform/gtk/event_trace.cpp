/*
 * Appends one JSON object per call to the file named by ZARVOK_EVENT_TRACE, which is opened once
 * for appending on first use; with the variable unset or empty, TraceEnabled is false and Trace
 * returns at once.
 */
#include "platform/gtk/event_trace.h"

#include <glib.h>

#include <cstdio>

#include "app/quoted_string.h"

namespace zarvok::gtk {
namespace {

FILE* TraceFile() {
  static FILE* f = [] {
    const char* path = g_getenv("ZARVOK_EVENT_TRACE");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return f;
}

}  // namespace

bool TraceEnabled() { return TraceFile() != nullptr; }

void Trace(const std::string& event,
           std::initializer_list<std::pair<const char*, std::string>> fields) {
  FILE* f = TraceFile();
  if (!f) return;
  std::string line = "{\"event\":";
  line += QuotedString(event);
  line += ",\"ms\":" + std::to_string(g_get_monotonic_time() / 1000);
  for (const auto& [k, v] : fields) {
    line += ',';
    line += QuotedString(k);
    line += ':';
    line += QuotedString(v);
  }
  line += "}\n";
  std::fputs(line.c_str(), f);
  // Flushed after every line, so the file already holds each event while the process still runs.
  std::fflush(f);
}

}  // namespace zarvok::gtk
