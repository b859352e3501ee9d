// The launcher's shortcut on the user's desktop, rewritten at every start so
// that one the player deleted comes back.  On Linux the shortcut is a desktop
// entry file, <name>.desktop, in the desktop folder; ShellApi is the little
// the logic needs of the system to find and write it.
#pragma once
#include <optional>
#include <string>

namespace zarvok {

class ShellApi {
 public:
  virtual ~ShellApi() = default;
  // Full path of the running executable; "" if the system cannot tell.
  virtual std::string ExecutablePath() = 0;
  // The user's desktop folder, without a trailing slash, or nothing when
  // there is none.  Never created here: a user without a desktop folder gets
  // no shortcut rather than a new folder.
  virtual std::optional<std::string> DesktopDirectory() = 0;
  // Replaces folder/file_name with contents, atomically, as an executable
  // file that the desktop may launch; false on any failure.
  virtual bool WriteDesktopEntry(const std::string& folder, const std::string& file_name,
                                 const std::string& contents) = 0;
  // Puts the program's icon into the user's icon theme unless it is there
  // already, and gives the name an entry's Icon= finds it by; "" when the
  // program has no icon to offer or none could be put in place.
  virtual std::string InstallIcon() = 0;
};

// Writes the shortcut unless the launcher runs from the desktop folder
// itself or there is no desktop folder.  Failures are silent.
void EnsureDesktopShortcut(ShellApi& shell);

// Writes <base_name>.desktop into the desktop folder, starting target, with
// folder_text as its comment.  False only when the desktop folder cannot be
// found; a failure after that still gives true, and nothing is reported.
bool WriteShortcut(ShellApi& shell, const std::string& target, const std::string& folder_text,
                   const std::string& base_name);

// The Exec= value that starts exactly the program at path, with no
// arguments, quoted and escaped by the Desktop Entry rules.
std::string DesktopExecValue(const std::string& path);

// The contents of the desktop entry WriteShortcut writes; an empty icon
// leaves the desktop's default.
std::string DesktopEntryText(const std::string& target, const std::string& folder_text,
                             const std::string& name, const std::string& icon = "");

}  // namespace zarvok
