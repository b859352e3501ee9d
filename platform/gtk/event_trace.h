// A record of browser events for the display tests, which cannot see inside
// the process otherwise.  It is written only when ZARVOK_EVENT_TRACE names a
// file; players never get one.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

namespace zarvok::gtk {

bool TraceEnabled();
// One JSON object per line: the event name and string fields.
void Trace(const std::string& event,
           std::initializer_list<std::pair<const char*, std::string>> fields);

}  // namespace zarvok::gtk
