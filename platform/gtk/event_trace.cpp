#include "platform/gtk/event_trace.h"

#include <glib.h>

#include <cstdio>

namespace zarvok::gtk {
namespace {

FILE* TraceFile() {
  static FILE* f = [] {
    const char* path = g_getenv("ZARVOK_EVENT_TRACE");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return f;
}

void AppendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

bool TraceEnabled() { return TraceFile() != nullptr; }

void Trace(const std::string& event,
           std::initializer_list<std::pair<const char*, std::string>> fields) {
  FILE* f = TraceFile();
  if (!f) return;
  std::string line = "{\"event\":";
  AppendJsonString(line, event);
  line += ",\"ms\":" + std::to_string(g_get_monotonic_time() / 1000);
  for (const auto& [k, v] : fields) {
    line += ',';
    AppendJsonString(line, k);
    line += ':';
    AppendJsonString(line, v);
  }
  line += "}\n";
  std::fputs(line.c_str(), f);
  std::fflush(f);
}

}  // namespace zarvok::gtk
