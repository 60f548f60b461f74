#pragma once

#include <string>

namespace qv {

// Opens a web address or a local page in the user's browser without waiting for it. True when a
// browser was started for it; false when none could be (nothing is shown then).
//
// Tried in order: xdg-open; the program registered for text/html (its desktop file's Exec line);
// each command of $BROWSER. The target always travels as one argument of its own and no shell
// ever sees it; a target that begins with '-' is passed as "./-..." so that no program takes it
// for an option.
bool OpenInBrowser(const std::string& target);

// The help page "Help/default.htm" in `programFolder` (the running program's folder, with or
// without its trailing '/') when it is there, else the installed layout's
// "../share/quorvane/Help/default.htm" from that folder when that is there; empty when neither is.
std::string FindHelpPage(const std::string& programFolder);

} // namespace qv
