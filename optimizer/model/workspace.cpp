/*
 * Carries the open, close and save-as flow of the optimizer's workspace, along with the texts,
 * filters and file checks it uses. Workspace drives the document model and asks its host for every
 * dialog, repaint and message. m_currentPath holds the file last opened and names the proposed
 * save file. Open settles any unsaved copy first, closes the old image without asking, then loads
 * and shows the new one. SaveAs repeats its dialog until the chosen name is new, a replacement the
 * user accepts, or the user cancels.
 */
#include "optimizer/workspace.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/file_path.h"
#include "core/targets.h"
#include "optimizer/busy_scope.h"
#include "optimizer/command_ids.h"
#include "optimizer/options.h"

namespace qv {

namespace {
// Added to the settings dialog's height before comparing it with the image pane's height.
constexpr int kDialogHeightAllowance = 106;
} // namespace

const std::string& ImageFileFilter() {
    static const std::string filter = IMAGE_FILE_FILTER;
    return filter;
}

std::string SaveFileFilter(const std::string& extension) {
    // Extensions match exactly, in upper case; any other extension gives an empty filter.
    if (extension == "J2K") return "JPEG2000-Bilder (*.j2k)|*.j2k||";
    if (extension == "JPG") return "JPEG-Bilder (*.jpg)|*.jpg||";
    if (extension == "GIF") return "GIF-Bilder (*.gif)|*.gif||";
    if (extension == "PNG") return "PNG-Bilder (*.png)|*.png||";
    return {};
}

// The proposal keeps GetName of the opened path and adds the applied extension after a dot.
std::string SaveFileName(const std::string& openPath, const std::string& extension) {
    return CFilePath(openPath.c_str()).GetName() + "." + extension;
}

std::string SaveQuestion(const std::string& openPath) {
    return "Die optimierte Kopie von \"" + openPath + "\" vor dem Beenden in eine neue Datei speichern?";
}

std::string ReplaceQuestion(const std::string& path) {
    return "Die Datei \"" + path + "\" ist bereits vorhanden.\nSoll sie ersetzt werden?";
}

std::string NotAFileMessage(const std::string& path) {
    return "\"" + path + "\" ist keine gew\u00F6hnliche Datei; dort kann nicht gespeichert werden.";
}

SaveTarget SaveTargetAt(const std::string& path) {
    struct stat info;
    // If lstat fails, nothing is at the path and the save creates a file. stat then follows a
    // link, so a link to a regular file counts as one; a dangling link or a directory counts as no
    // file.
    if (lstat(path.c_str(), &info) != 0) return SaveTarget::New;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? SaveTarget::RegularFile
                                                                   : SaveTarget::NotAFile;
}

bool IsFrameCommandEnabled(int id, bool imageOpen) {
    // Only these two ids depend on an open image; every other id stays enabled.
    if (id == cmd::kFileClose || id == cmd::kFileSaveAs) return imageOpen;
    return true;
}

Size2 MinimumWorkspaceSize(Size2 imagePane, Size2 settingsDialog) {
    // The pane and the dialog sit side by side: widths add, and the height is the larger one.
    return {imagePane.width + settingsDialog.width,
            std::max(settingsDialog.height + kDialogHeightAllowance, imagePane.height)};
}

SaveAnswer Workspace::AskSaveChanges() {
    // With nothing unsaved the answer is No, so callers go on without a dialog.
    if (!IsUnsaved()) return SaveAnswer::No;
    return m_host.AskSaveChanges(SaveQuestion(m_currentPath));
}

// True lets the caller go on: after a No, or after a Yes whose save succeeded. A Cancel or a
// failed save stops it.
bool Workspace::SettleUnsavedCopy() {
    switch (AskSaveChanges()) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::Yes:
        return SaveAs();
    case SaveAnswer::No:
        break;
    }
    return true;
}

bool Workspace::Close(bool ask) {
    // When ask is false, an unsaved copy is dropped without a question.
    if (ask && IsUnsaved() && !SettleUnsavedCopy()) return false;
    // A close the user asked for also shows "Original" again; the one inside Open keeps the tab.
    m_document.ClearImage(!ask);
    m_currentPath.clear();
    return true;
}

LoadOutcome Workspace::LoadAndShow(const std::string& path, bool applyOnLoad) {
    // One long step from the read to the shown picture, its first optimization included.
    const BusyScope busy(m_document);
    const LoadOutcome outcome = m_document.LoadImage(path);
    if (outcome.ok()) {
        m_document.ShowLoadedImage(applyOnLoad);
        // The host hears about the image only after a successful load.
        m_host.ShowOpenedImage();
    }
    return outcome;
}

bool Workspace::Open(const ProfileStore& profile) {
    if (IsUnsaved() && !SettleUnsavedCopy()) return false;
    const bool applyOnLoad = ApplyOnLoad(profile);
    OpenRequest request;
    request.filter = ImageFileFilter();
    request.initialFolder = DefaultImageFolder(profile);
    std::string path;
    // A cancelled dialog or an empty path leaves the current image untouched.
    if (!m_host.ChooseFileToOpen(request, path) || path.empty()) return false;
    m_host.RepaintNow();
    // The old image goes before the load, so a failed load leaves no image and an empty current
    // path.
    Close(false);
    const LoadOutcome outcome = LoadAndShow(path, applyOnLoad);
    if (!outcome.ok()) {
        m_host.ShowFailure(outcome.message);
        return false;
    }
    // The path is recorded only after a successful load.
    m_currentPath = path;
    return true;
}

bool Workspace::SaveAs() {
    const std::string extension = m_document.AppliedExtension();
    // Without an applied extension there is nothing to offer for saving.
    if (extension.empty()) return false;
    SaveRequest request;
    request.filter = SaveFileFilter(extension);
    request.fileName = SaveFileName(m_currentPath, extension);
    request.extension = extension;
    std::string path;
    // The dialog checked the name as typed; the question is about the final name, and a No or a
    // name that is no file goes back to the dialog with that name.
    for (;;) {
        if (!m_host.ChooseFileToSave(request, path) || path.empty()) return false;
        const SaveTarget target = SaveTargetAt(path);
        // A No to replacing, or a path that is no regular file, falls through and reopens the
        // dialog in the chosen folder with the chosen name.
        if (target == SaveTarget::New) break;
        if (target == SaveTarget::RegularFile && m_host.AskReplace(ReplaceQuestion(path))) break;
        if (target == SaveTarget::NotAFile) m_host.ShowFailure(NotAFileMessage(path));
        const CFilePath chosen(path.c_str());
        request.folder = chosen.GetDrive() + chosen.GetDir();
        request.fileName = chosen.GetName() + chosen.GetExt();
    }
    std::string error;
    // Saved in the applied format; on failure the document supplies the error text.
    if (!m_document.SaveOptimized(path, m_document.AppliedFormatType(), error)) {
        m_host.ShowFailure(error);
        return false;
    }
    return true;
}

} // namespace qv
