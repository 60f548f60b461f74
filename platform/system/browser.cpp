/*
 * Opens a target in the user's browser by trying launch routes in turn, stopping at the first that
 * starts. The registered-HTML route chains the desktop_entry helpers: the xdg-mime answer names a
 * desktop file, whose Exec line becomes an argument vector with the target appended. FindHelpPage
 * separately checks two fixed places for the help page.
 */
#include "system/browser.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "system/desktop_entry.h"
#include "system/process_start.h"

namespace qv {
namespace {

std::optional<std::vector<std::string>> RegisteredHtmlCommand(const std::string& target) {
    const std::optional<std::string> answer = RunForOutput({"xdg-mime", "query", "default", "text/html"});
    if (!answer) return std::nullopt;
    // Only the first line of the query's output is the desktop-file id, so "app.desktop\n" is
    // looked up as "app.desktop".
    const std::string id = answer->substr(0, answer->find_first_of("\r\n"));
    const std::optional<std::string> path = FindDesktopFile(id);
    if (!path) return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::optional<std::string> exec = DesktopEntryExec(text);
    if (!exec) return std::nullopt;
    return OpenCommandFromExec(*exec, target);
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

bool OpenInBrowser(const std::string& target) {
    if (target.empty()) return false;
    // The "./" prefix turns "-x.htm" into "./-x.htm", and every later route receives that same
    // argument.
    const std::string argument = target[0] == '-' ? "./" + target : target;
    if (StartDetachedProgram({"xdg-open", argument})) return true;
    if (const auto command = RegisteredHtmlCommand(argument); command && StartDetachedProgram(*command))
        return true;
    if (const char* browser = std::getenv("BROWSER"))
        for (const auto& command : BrowserVariableCommands(browser, argument))
            if (StartDetachedProgram(command)) return true;
    return false;
}

std::string FindHelpPage(const std::string& programFolder) {
    std::string folder = programFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // The program folder's own copy wins over the installed share layout.
    for (const char* place : {"Help/default.htm", "../share/quorvane/Help/default.htm"}) {
        const std::string path = folder + place;
        if (IsRegularFile(path)) return path;
    }
    return {};
}

} // namespace qv
