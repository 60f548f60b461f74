#pragma once

#include <functional>
#include <string>

#include "system/profile_store.h"

// The three user options of section "Options" of the profile, and what OK in the options dialog
// does with them. Each reader reads its value anew when it acts, so a change takes effect at the
// next start (the splash picture) or the next Open.
namespace qv {

extern const char* const kOptionsSection;        // "Options"
extern const char* const kShowSplashKey;         // "ShowSplash", default 1
extern const char* const kApplyOnLoadKey;        // "ApplyOnLoad", default 1
extern const char* const kDefaultImageFolderKey; // "DefaultImageFolder", default empty

struct OptionsValues {
    bool showSplash = true;
    bool applyOnLoad = true;
    std::string defaultImageFolder;
};

// The stored options; a missing or unreadable value reads as its default. A stored number other
// than 0 switches an option on.
OptionsValues LoadOptions(const ProfileStore& profile);
bool ShowSplashAtStart(const ProfileStore& profile);
bool ApplyOnLoad(const ProfileStore& profile);
std::string DefaultImageFolder(const ProfileStore& profile);

// The two switches as 1 or 0. OK stores them before it looks at the folder, whatever becomes of
// the folder then. False when a value did not reach the profile.
bool StoreOptionSwitches(ProfileStore& profile, const OptionsValues& values);

// How OK treats the folder field, as the dialog finds things.
struct FolderProbe {
    // The process's current folder could be read (a folder text then means the same place it
    // meant when it was typed).
    std::function<bool()> currentFolderReadable;
    // The text names a folder the program could make its current folder (relative texts count
    // from the current folder).
    std::function<bool(const std::string& folder)> usableFolder;
};
// The probe of this process: getcwd, and a folder that exists and may be entered. It looks
// without changing the process's current folder.
FolderProbe SystemFolderProbe();

enum class FolderAction {
    Delete, // the field is empty: the stored folder is removed
    Store,  // the text is stored exactly as typed
    Keep,   // the stored folder stays as it is
};
struct OptionsOkResult {
    FolderAction folder = FolderAction::Keep;
    bool closeDialog = true;
    // The message to show when the dialog stays open; empty otherwise.
    std::string message;
};
// What OK does with the field's text.
OptionsOkResult DecideOptionsOk(const std::string& folderText, const FolderProbe& probe);

// The message for a text that is no usable folder: the text, a blank and string 32864.
std::string InvalidFolderMessage(const std::string& folderText);

} // namespace qv
