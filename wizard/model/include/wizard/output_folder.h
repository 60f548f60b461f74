#pragma once

#include <string>

// The output folder page's choices without any window: beside each source or into one folder
// (typed or picked, kept exactly as given), and whether existing outputs are replaced unasked.
namespace qv {

enum class FolderCheck { Usable, Missing, NotWritable };
// Next with the chosen folder: a name that does not exist (also the empty text) is missing; an
// existing folder that this user cannot write into is not writable; an existing file passes as
// it is. Nothing is trimmed or created.
FolderCheck CheckOutputFolder(const std::string& text);

class OutputFolderChoice {
public:
    bool UseChosenFolder() const { return m_chosen; }
    const std::string& FolderText() const { return m_text; }
    bool Overwrite() const { return m_overwrite; }
    // Where a run writes: the empty text for beside each source; else the folder text with a
    // '/' after it when it has none.
    std::string OutputFolder() const;

    // The first radio button: the field keeps its text.
    void ChooseSameFolder() { m_chosen = false; }
    // The second radio button; true when the field is empty, so that the picker opens at once.
    bool ChooseFolder();
    // Typed into the field.
    void SetFolderText(const std::string& text) { m_text = text; }
    // The picker gave a folder: it goes into the field and the second radio button is ticked.
    void Picked(const std::string& folder);
    void SetOverwrite(bool overwrite) { m_overwrite = overwrite; }

    // Whether Next may leave the page; with the sources' folders always.
    FolderCheck Check() const { return m_chosen ? CheckOutputFolder(m_text) : FolderCheck::Usable; }

private:
    bool m_chosen = false;
    std::string m_text;
    bool m_overwrite = false;
};

} // namespace qv
