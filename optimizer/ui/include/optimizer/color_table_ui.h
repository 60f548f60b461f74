#pragma once

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "ui/dialog_builder.h"

class wxButton;

namespace qv {

class CColorTableCtrl;
class CDialogControls;
class ColorTable;

// The colour-table page's controls in tab order, places in dialog units. The first row is the
// place of the colour grid, which is made in its stead.
const std::vector<ControlSpec>& ColorTableTabTable();

// Page 1 of the settings dialog's tabs: the colour table of the last palette optimization in a
// grid, its colours edited by double-click, and the table saved to or loaded from a palette file
// chosen in a file dialog. What an edit or a load does is the model's; the page shows the model's
// table and buttons. It starts disabled; the workspace enables it when an image opens.
class CColorTableTab : public wxPanel {
public:
    static constexpr int kGridId = 1047, kLoadId = 1012, kSaveId = 1013;

    // Asks for the palette file to load (save false) or to save to; empty when cancelled.
    using PathChooser = std::function<std::string(bool save)>;
    // Shows a message to the user (an OK box).
    using MessageShower = std::function<void(const wxString& text)>;

    // `model` must outlive the page.
    CColorTableTab(wxWindow* parent, ColorTable& model);
    ~CColorTableTab() override;

    // Shows the model's table and button states again.
    void Mirror();

    // What the two buttons do after their file dialog. A load that fails says why (unless the
    // file could not be opened) and changes nothing but the loaded-table mark; false then.
    bool LoadPaletteFile(const std::string& path);
    void SavePaletteFile(const std::string& path);

    // Null restores the file dialogs and the message box.
    void SetPathChooser(PathChooser chooser) { m_chooser = std::move(chooser); }
    void SetMessageShower(MessageShower shower) { m_shower = std::move(shower); }

    ColorTable& Model() { return m_model; }
    CColorTableCtrl& Grid() { return *m_grid; }
    wxButton* LoadButton() const { return m_loadButton; }
    wxButton* SaveButton() const { return m_saveButton; }

private:
    void ColorEdited(int index);
    std::string ChoosePath(bool save);
    void ShowMessage(const wxString& text);

    ColorTable& m_model;
    std::shared_ptr<CDialogControls> m_controls;
    CColorTableCtrl* m_grid = nullptr;
    wxButton* m_loadButton = nullptr;
    wxButton* m_saveButton = nullptr;
    PathChooser m_chooser;
    MessageShower m_shower;
};

} // namespace qv
