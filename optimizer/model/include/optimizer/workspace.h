#pragma once

#include <string>

#include "optimizer/image_load.h"
#include "system/profile_store.h"

// The workspace's document work without windows: the open image's path, the question about an
// unsaved optimized copy, and the decisions of Open, Save as and Close. The document's models do
// each step they are asked for; the host only asks and shows what a user must answer or see.
namespace qv {

// The filter of the open dialog: every image type together, each type alone, all files.
const std::string& ImageFileFilter();
// The save dialog's filter for the extension of the last apply ("JPG", "J2K", "GIF", "PNG");
// empty (no filter) for any other.
std::string SaveFileFilter(const std::string& extension);
// The save dialog's first name: the open file's name without folder and extension, a dot and the
// extension ("photo.JPG").
std::string SaveFileName(const std::string& openPath, const std::string& extension);
// The question before the optimized copy would be lost, naming the open file's full path.
std::string SaveQuestion(const std::string& openPath);
// The question before a save replaces the file that has the final name (after the extension was
// added), and the refusal of a name that is there but is no regular file (a folder, a device, a
// pipe, a link to none of these).
std::string ReplaceQuestion(const std::string& path);
std::string NotAFileMessage(const std::string& path);

enum class SaveTarget { New, RegularFile, NotAFile };
// What the final name of a save names now. A name that exists in any form is not new, so a link
// that leads nowhere is no file either.
SaveTarget SaveTargetAt(const std::string& path);

// Whether a frame command can be used: "&Schließen" and "Speichern unter..." need an open image.
bool IsFrameCommandEnabled(int id, bool imageOpen);

// The workspace's smallest size from the image pane's and the settings dialog's.
struct Size2 {
    int width = 0, height = 0;
};
Size2 MinimumWorkspaceSize(Size2 imagePane, Size2 settingsDialog);

enum class SaveAnswer { Yes, No, Cancel };

struct OpenRequest {
    std::string filter;        // ImageFileFilter()
    std::string initialFolder; // empty: the system's choice
};
struct SaveRequest {
    std::string filter;    // empty: no filter
    std::string folder;    // empty: the system's choice
    std::string fileName;  // without folder
    std::string extension; // appended when the chosen name has none
};

// The steps of the document's models that Open, Save as and Close are made of.
class WorkspaceDocument {
public:
    virtual ~WorkspaceDocument() = default;
    // The optimized copy is shown and differs from what was saved.
    virtual bool OptimizedCopyModified() const = 0;
    // Frees the images (keepTab false: back to "Original") and resets the results and tabs.
    virtual void ClearImage(bool keepTab) = 0;
    virtual LoadOutcome LoadImage(const std::string& path) = 0;
    // After a load: controls on, data and original sizes, and the first apply when `apply` (not
    // marked as modified).
    virtual void ShowLoadedImage(bool apply) = 0;
    // The last apply's extension (empty before any) and format number.
    virtual std::string AppliedExtension() const = 0;
    virtual int AppliedFormatType() const = 0;
    // Writes the optimized copy; on failure `error` tells why, and the file that was there is kept.
    virtual bool SaveOptimized(const std::string& path, int format, std::string& error) = 0;
    // A long step begins (true) or has ended (false): the wait cursor. Steps nest; the document's
    // own steps (load, optimize, save) are long by themselves.
    virtual void Busy(bool /*busy*/) {}
};

// What a user answers or sees while the workspace opens, saves and closes.
class WorkspaceHost {
public:
    virtual ~WorkspaceHost() = default;
    virtual SaveAnswer AskSaveChanges(const std::string& question) = 0;
    // Yes or No: true to replace the file.
    virtual bool AskReplace(const std::string& question) = 0;
    // The dialogs; false when the user cancelled. The save dialog gives the final name, with the
    // extension added when the user typed none.
    virtual bool ChooseFileToOpen(const OpenRequest& request, std::string& path) = 0;
    virtual bool ChooseFileToSave(const SaveRequest& request, std::string& path) = 0;
    // Paints what the closed dialog covered before a long load starts.
    virtual void RepaintNow() {}
    // A newly opened picture is shown: the view at 100 %, with the keyboard.
    virtual void ShowOpenedImage() {}
    virtual void ShowFailure(const std::string& message) = 0;
};

class Workspace {
public:
    Workspace(WorkspaceDocument& document, WorkspaceHost& host) : m_document(document), m_host(host) {}

    // Asks when the copy is unsaved, lets the user pick a file, and opens it. False with nothing
    // changed when the question or the dialog was cancelled; false with no image open when the
    // file cannot be read (its reason is shown).
    bool Open(const ProfileStore& profile);
    // Saves the optimized copy under a name the user picks. False without a dialog before the
    // first apply; false when cancelled or when writing failed (the reason is shown).
    bool SaveAs();
    // Closes the image, asking first when `ask` and the copy is unsaved. False when the user kept
    // it (Cancel, or Yes and a Save as that did not write).
    bool Close(bool ask);
    // The question's answer, or No without asking when nothing would be lost.
    SaveAnswer AskSaveChanges();

    bool IsOpen() const { return !m_currentPath.empty(); }
    bool IsUnsaved() const { return IsOpen() && m_document.OptimizedCopyModified(); }
    const std::string& CurrentPath() const { return m_currentPath; }

private:
    // The question before the copy is lost; true when the caller may go on.
    bool SettleUnsavedCopy();
    // Reads the file and shows the picture; the wait cursor lasts from the read to the shown picture.
    LoadOutcome LoadAndShow(const std::string& path, bool applyOnLoad);

    WorkspaceDocument& m_document;
    WorkspaceHost& m_host;
    std::string m_currentPath;
};

} // namespace qv
