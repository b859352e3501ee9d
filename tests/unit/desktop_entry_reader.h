// A reader of desktop entries written from the freedesktop.org Desktop Entry
// rules, not from our writer, so that the tests check the writer against the
// rules that file managers apply when they start an entry.
#pragma once
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace zarvok::testing {

// The escapes of string values: \s \n \t \r \\.  Nothing else may follow a
// backslash.
inline std::optional<std::string> UnescapeString(const std::string& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      out += v[i];
      continue;
    }
    if (++i == v.size()) return std::nullopt;
    switch (v[i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The keys of the [Desktop Entry] group, values as written.
inline std::map<std::string, std::string> EntryKeys(const std::string& text) {
  std::map<std::string, std::string> keys;
  std::istringstream in(text);
  std::string line;
  bool in_group = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      in_group = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    if (in_group && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

// The program and arguments an Exec= value (as written in the file) runs,
// or nothing if the value breaks the quoting rules.  Field codes other than
// "%%" are refused: the launcher's entry must not take any.
inline std::optional<std::vector<std::string>> ExecArgv(const std::string& written) {
  const auto value = UnescapeString(written);
  if (!value) return std::nullopt;
  const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::vector<std::string> argv;
  std::string arg;
  bool have_arg = false;
  for (std::size_t i = 0; i < value->size(); ++i) {
    const char c = (*value)[i];
    if (c == '"') {
      have_arg = true;
      for (++i;; ++i) {
        if (i == value->size()) return std::nullopt;
        char q = (*value)[i];
        if (q == '"') break;
        if (q == '\\') {
          if (++i == value->size()) return std::nullopt;
          q = (*value)[i];
          if (q != '"' && q != '`' && q != '$' && q != '\\') return std::nullopt;
        } else if (q == '`' || q == '$') {
          return std::nullopt;
        }
        arg += q;
      }
    } else if (c == ' ') {
      if (have_arg) argv.push_back(arg);
      arg.clear();
      have_arg = false;
    } else if (reserved.find(c) != std::string::npos) {
      return std::nullopt;
    } else {
      arg += c;
      have_arg = true;
    }
  }
  if (have_arg) argv.push_back(arg);
  for (auto& a : argv) {
    std::string plain;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != '%') {
        plain += a[i];
      } else if (i + 1 < a.size() && a[i + 1] == '%') {
        plain += '%';
        ++i;
      } else {
        return std::nullopt;
      }
    }
    a = plain;
  }
  return argv;
}

}  // namespace zarvok::testing
