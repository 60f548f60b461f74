/*
 * Reads and writes the profile's "Options" section (splash at start, apply on load, default image
 * folder) and decides what the options dialog's OK does with the typed folder text. Both switches
 * read as on when missing; the folder check goes through a FolderProbe, whose system version uses
 * getcwd, stat and access.
 */
#include "optimizer/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "optimizer/optimizer_texts.h"

namespace qv {

const char* const kOptionsSection = "Options";
const char* const kShowSplashKey = "ShowSplash";
const char* const kApplyOnLoadKey = "ApplyOnLoad";
const char* const kDefaultImageFolderKey = "DefaultImageFolder";

// Any stored number other than 0 counts as on, so 2 or -1 also mean on.
bool ShowSplashAtStart(const ProfileStore& profile) {
    return profile.GetInt(kOptionsSection, kShowSplashKey, 1) != 0;
}

bool ApplyOnLoad(const ProfileStore& profile) {
    return profile.GetInt(kOptionsSection, kApplyOnLoadKey, 1) != 0;
}

std::string DefaultImageFolder(const ProfileStore& profile) {
    return profile.GetString(kOptionsSection, kDefaultImageFolderKey, "");
}

OptionsValues LoadOptions(const ProfileStore& profile) {
    return {ShowSplashAtStart(profile), ApplyOnLoad(profile), DefaultImageFolder(profile)};
}

// Both writes run even when the first one fails, and the result is true only when both succeeded;
// the folder is not written here.
bool StoreOptionSwitches(ProfileStore& profile, const OptionsValues& values) {
    const bool splash = profile.WriteInt(kOptionsSection, kShowSplashKey, values.showSplash ? 1 : 0);
    const bool apply = profile.WriteInt(kOptionsSection, kApplyOnLoadKey, values.applyOnLoad ? 1 : 0);
    return splash && apply;
}

FolderProbe SystemFolderProbe() {
    FolderProbe probe;
    // Fails when the working folder cannot be named, for instance when its path does not fit in
    // PATH_MAX.
    probe.currentFolderReadable = [] {
        char buffer[PATH_MAX];
        return getcwd(buffer, sizeof buffer) != nullptr;
    };
    // What changing into the folder needs: a folder, and the right to enter it.
    probe.usableFolder = [](const std::string& folder) {
        struct stat info {};
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(folder.c_str(), X_OK) == 0;
    };
    return probe;
}

std::string InvalidFolderMessage(const std::string& folderText) {
    return folderText + " " + OptimizerText(kStringNoFolder);
}

// The checks run in order: an empty text deletes the key and closes; an unreadable working folder
// keeps the old value and still closes with no message; only a text that is not an enterable
// folder keeps the dialog open (second field false) with its message. A relative text is checked
// against the working folder.
OptionsOkResult DecideOptionsOk(const std::string& folderText, const FolderProbe& probe) {
    if (folderText.empty()) return {FolderAction::Delete, true, {}};
    if (!probe.currentFolderReadable()) return {FolderAction::Keep, true, {}};
    if (!probe.usableFolder(folderText)) return {FolderAction::Keep, false, InvalidFolderMessage(folderText)};
    return {FolderAction::Store, true, {}};
}

} // namespace qv
