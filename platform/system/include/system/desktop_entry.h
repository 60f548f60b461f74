#pragma once

#include <optional>
#include <string>
#include <vector>

// The parts of freedesktop.org desktop entries that opening a page in the user's browser needs:
// the Exec line of an application's desktop file, made into an argument vector.
namespace qv {

// The Exec value of the file's [Desktop Entry] group with the string escapes (\s, \n, \t, \r, \\)
// resolved; nothing when the group holds no Exec key.
std::optional<std::string> DesktopEntryExec(const std::string& fileText);

// The command that opens `target` with the program of an Exec value: the value split into
// arguments by the desktop-entry quoting rules, cut at the first file or address placeholder
// (%f, %F, %u, %U, or %1 as other systems write it) so that the placeholder and everything after
// it are dropped, then `target` appended as one argument. %% stands for %; the other field codes
// are left out. Nothing when the value names no program or has an unterminated quote before the
// cut.
std::optional<std::vector<std::string>> OpenCommandFromExec(const std::string& exec,
                                                            const std::string& target);

// The commands of a $BROWSER value, tried in order: entries separated by ':', each split at
// blanks; "%s" in an argument stands for `target`, and without one the target is appended as one
// argument.
std::vector<std::vector<std::string>> BrowserVariableCommands(const std::string& value,
                                                              const std::string& target);

// The desktop file of the application with this desktop-file id, looked up in the XDG data folders
// ($XDG_DATA_HOME, else ~/.local/share, then $XDG_DATA_DIRS, else /usr/local/share:/usr/share);
// nothing when none holds it or the id is not a plain file name.
std::optional<std::string> FindDesktopFile(const std::string& id);

} // namespace qv
