/*
 * Turns a freedesktop.org desktop file into a command that opens a target. FindDesktopFile locates
 * the file by id across the XDG data folders, DesktopEntryExec takes the Exec value from its
 * [Desktop Entry] group, and OpenCommandFromExec splits that value into arguments and appends the
 * target. BrowserVariableCommands builds alternative commands from a $BROWSER value. These
 * functions only build strings and report failure with an empty optional or vector; none runs a
 * program.
 */
#include "system/desktop_entry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv {
namespace {

// Carriage returns are stripped too, so files with CRLF line endings give clean keys and values. A
// line of blanks only gives "".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string ResolveStringEscapes(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        // Unknown escapes keep their backslash, so \" reaches OpenCommandFromExec intact for its
        // quoting rules.
        default:
            out += '\\';
            out += value[i];
            break;
        }
    }
    return out;
}

bool IsPlaceholderCode(char code) {
    return code == 'f' || code == 'F' || code == 'u' || code == 'U' || code == '1';
}

// These codes are removed without leaving any text.
bool IsDroppedCode(char code) {
    static const std::string dropped = "ickdDnNvm";
    return dropped.find(code) != std::string::npos;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// User folder first, then $XDG_DATA_DIRS in order, so a user's own desktop file is found before a
// system one. Relative and empty entries are skipped; an unset or empty XDG_DATA_DIRS falls back
// to the two standard folders.
std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && home[0] == '/') {
        folders.push_back(home);
    } else if (const char* user = std::getenv("HOME"); user && user[0] == '/') {
        folders.push_back(std::string(user) + "/.local/share");
    }
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && dirs[0] ? dirs : "/usr/local/share:/usr/share");
    for (std::string folder; std::getline(list, folder, ':');)
        if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    return folders;
}

} // namespace

// Only the first Exec key inside [Desktop Entry] counts. Keys are compared after trimming, so
// "Exec = app" matches.
std::optional<std::string> DesktopEntryExec(const std::string& fileText) {
    std::istringstream lines(fileText);
    bool inEntryGroup = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        if (trimmed[0] == '[') {
            // Any other header, such as an action group, hides the Exec keys that follow it until
            // [Desktop Entry] appears again.
            inEntryGroup = trimmed == "[Desktop Entry]";
            continue;
        }
        const size_t equals = trimmed.find('=');
        if (!inEntryGroup || equals == std::string::npos) continue;
        if (Trimmed(trimmed.substr(0, equals)) == "Exec")
            return ResolveStringEscapes(Trimmed(trimmed.substr(equals + 1)));
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> OpenCommandFromExec(const std::string& exec,
                                                            const std::string& target) {
    std::vector<std::string> argv;
    std::string current;
    // An argument exists once it holds a character or a pair of quotes; one made only of field
    // codes that are left out disappears.
    bool inArgument = false, quoted = false, cut = false;
    // Once a placeholder sets cut, the rest of the value is ignored.
    for (size_t i = 0; i < exec.size() && !cut; ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                current += exec[++i];
            } else if (c == '%' && i + 1 < exec.size() && IsPlaceholderCode(exec[i + 1])) {
                cut = true;
            } else {
                current += c;
            }
            continue;
        }
        // Whitespace outside quotes ends an argument. An empty pair "" still yields an empty
        // argument, because the quote set inArgument.
        if (c == ' ' || c == '\t') {
            if (inArgument) argv.push_back(current);
            current.clear();
            inArgument = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            inArgument = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[i + 1];
            if (IsPlaceholderCode(code)) {
                cut = true;
            } else if (code == '%') {
                current += '%';
                inArgument = true;
                ++i;
            } else if (IsDroppedCode(code)) {
                ++i;
            } else {
                current += c;
                inArgument = true;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted && !cut) return std::nullopt;
    // What stood before the placeholder in its argument stays; an argument that was only the
    // placeholder (quoted or not) goes.
    if (!current.empty() || (inArgument && !cut)) argv.push_back(current);
    // Rejects values with no program, such as an empty value or one starting with "".
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    argv.push_back(target);
    return argv;
}

std::vector<std::vector<std::string>> BrowserVariableCommands(const std::string& value,
                                                              const std::string& target) {
    std::vector<std::vector<std::string>> commands;
    std::stringstream entries(value);
    // Entries are split at ':' and words at whitespace, with no quoting. Empty entries are
    // skipped. For example, "app --new %s:other" gives ["app","--new",target] and
    // ["other",target]; every %s is replaced, and a '%' before any other character is kept.
    for (std::string entry; std::getline(entries, entry, ':');) {
        std::istringstream words(entry);
        std::vector<std::string> argv;
        bool placed = false;
        for (std::string word; words >> word;) {
            std::string argument;
            for (size_t i = 0; i < word.size(); ++i) {
                if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == 's') {
                    argument += target;
                    placed = true;
                    ++i;
                } else if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') {
                    argument += '%';
                    ++i;
                } else {
                    argument += word[i];
                }
            }
            argv.push_back(argument);
        }
        if (argv.empty()) continue;
        if (!placed) argv.push_back(target);
        commands.push_back(argv);
    }
    return commands;
}

std::optional<std::string> FindDesktopFile(const std::string& id) {
    // A leading dot or any slash could reach outside the applications folder, so such ids are
    // refused.
    if (id.empty() || id[0] == '.' || id.find('/') != std::string::npos) return std::nullopt;
    // "vendor-app.desktop" may also lie as vendor/app.desktop below applications/.
    std::vector<std::string> names{id};
    std::string name = id;
    // Dashes become slashes one more at a time: "org-app-view.desktop" also tries
    // "org/app-view.desktop" and then "org/app/view.desktop".
    for (size_t dash = name.find('-'); dash != std::string::npos; dash = name.find('-', dash + 1)) {
        name[dash] = '/';
        names.push_back(name);
    }
    // The folder order outranks the name order: every candidate name is tried in the first folder
    // before moving on to the next.
    for (const std::string& folder : DataFolders())
        for (const std::string& candidate : names) {
            const std::string path = folder + "/applications/" + candidate;
            if (IsRegularFile(path)) return path;
        }
    return std::nullopt;
}

} // namespace qv
