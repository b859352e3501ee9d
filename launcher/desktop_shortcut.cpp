#include "launcher/desktop_shortcut.h"

#include "app/url_text.h"

namespace zarvok {
namespace {

constexpr std::size_t kNameLength = 200;

bool IsUtf8(const std::string& s) { return ValidUtf8(s) == s; }

// The first n characters of a file name.  Names are UTF-8 here, so a cut
// between the bytes of one character would leave text no desktop can show;
// a name that is not UTF-8 is cut by bytes.
std::string FirstCharacters(const std::string& s, std::size_t n) {
  if (!IsUtf8(s)) return s.substr(0, n);
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < n; ++count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return s.substr(0, i);
}

// Line feed, tab and carriage return have escapes in a string value; no
// other control character can be written at all.
bool HasUnwritableCharacter(const std::string& s) {
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\t' || c == '\r') continue;
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The escapes of the Desktop Entry format's string values.
std::string EscapeString(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  // A leading blank would be taken for the space around "=".
  if (!out.empty() && out[0] == ' ') out.replace(0, 1, "\\s");
  return out;
}

// Name= and Comment= are shown, not run: a character they cannot hold is
// dropped rather than losing the whole shortcut.
std::string DisplayText(const std::string& s) {
  std::string out;
  for (char c : ValidUtf8(s))
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
  return EscapeString(out);
}

}  // namespace

std::string DesktopExecValue(const std::string& path) {
  // One argument in double quotes, inside which ", `, $ and \ take a
  // backslash; "%" would start a field code, quoted or not, so it doubles.
  auto quote = [](const std::string& arg) {
    std::string q = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
      if (c == '%') q += '%';
      q += c;
    }
    return q + '"';
  };
  // GLib looks for the program of an entry before it turns "%%" back into
  // "%", finds no such file and drops the whole entry.  A path with "%" is
  // therefore handed to a shell, whose own name GLib does find.
  const std::string exec = path.find('%') == std::string::npos
                               ? quote(path)
                               : "/bin/sh -c " + quote("exec \"$0\"") + " " + quote(path);
  // The value is also a string value, whose escapes double every
  // backslash once more.
  return EscapeString(exec);
}

std::string DesktopEntryText(const std::string& target, const std::string& folder_text,
                             const std::string& name, const std::string& icon) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + DisplayText(name) + "\n";
  if (!folder_text.empty()) text += "Comment=" + DisplayText(folder_text) + "\n";
  text += "Exec=" + DesktopExecValue(target) + "\n";
  if (!icon.empty()) text += "Icon=" + DisplayText(icon) + "\n";
  text += "Terminal=false\n";
  return text;
}

bool WriteShortcut(ShellApi& shell, const std::string& target, const std::string& folder_text,
                   const std::string& base_name) {
  const auto desktop = shell.DesktopDirectory();
  if (!desktop) return false;
  // An entry must be UTF-8 without control characters, so a path that is
  // neither cannot be written in a way that starts it; nor can no path.
  if (target.empty() || base_name.empty() || !IsUtf8(target) || HasUnwritableCharacter(target))
    return true;
  // The icon goes first, so that the entry never names one that is not there.
  const std::string icon = shell.InstallIcon();
  shell.WriteDesktopEntry(*desktop, base_name + ".desktop",
                          DesktopEntryText(target, folder_text, base_name, icon));
  return true;
}

void EnsureDesktopShortcut(ShellApi& shell) {
  const std::string path = shell.ExecutablePath();
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  std::string name = FirstCharacters(slash == std::string::npos ? path : path.substr(slash + 1),
                                     kNameLength);
  // A Windows build drops the last four characters, its ".exe".  Linux
  // programs have no extension, and cutting four characters off a name
  // like "zarvok-launcher" would mangle it, so only a real ".exe" goes.
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);

  const auto desktop = shell.DesktopDirectory();
  if (!desktop || folder == *desktop) return;
  // The comment tells the player which copy of the launcher this starts.
  WriteShortcut(shell, path, folder, name);
}

}  // namespace zarvok
