#pragma once

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "optimizer/settings_pane.h"
#include "ui/dialog_builder.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxNotebook;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

namespace qv {

class CColorTableTab;
class CUpDownCtrl;
class CImageSizeTab;
class OptimizerDocument;
class ProfileStore;

// The settings dialog's controls in tab order, places in dialog units. The palette group (1036,
// 1038, 1041, 1037, 1040) lies over the quality group (1032, 1010, 1012, 1016, 1013); the format
// decides which one shows. The last row is the message line under the tabs.
const std::vector<ControlSpec>& SettingsDialogTable();
// The dialog's size in dialog units: the control area and the message line below it.
constexpr int kSettingsDialogWidth = 141;
constexpr int kSettingsDialogHeight = 290;

// The settings dialog: format, quality or colours with dithering, Apply and its results, and the
// tabs with the image-size and colour-table pages. It mirrors the document's settings: the
// user's changes go into the model, and each change the model reports is written back into the
// controls without firing their events again. Why an Apply encoded nothing, or that an out-of-range
// colour count was replaced by 256, shows in the message line: the automatic apply runs at every
// change, so a message box there would pop up at every step.
class CSettingsDlg : public wxPanel {
public:
    // `document` must outlive the dialog.
    CSettingsDlg(wxWindow* parent, OptimizerDocument& document);
    ~CSettingsDlg() override;

    void Apply(bool markModified);
    void LoadSettings(const ProfileStore& profile);
    bool SaveSettings(ProfileStore& profile) const;
    void SetDataSize(uint64_t bytes);
    void SetOptimizedSize(uint64_t bytes);
    bool ResetResults();
    int GetFormatType() const { return m_model.GetFormatType(); }
    std::string GetExtension() const { return m_model.GetExtension(); }
    std::string GetFormatText() const { return m_model.GetFormatText(); }
    void ShowQualityGroup(bool show, bool enable);
    void ShowPaletteGroup(bool show, bool enable);

    SettingsPane& Model() { return m_model; }
    const SettingsPane& Model() const { return m_model; }
    // The controls made from the table, and the one of a program id.
    const CDialogControls& Controls() const { return *m_controls; }
    wxWindow* Control(int id) const { return m_controls->Control(id); }
    wxStaticText* MessageLine() const { return m_messageLine; }
    CImageSizeTab* ImageSizeTab() const { return m_imageSizeTab; }
    CColorTableTab* ColorTableTab() const { return m_colorTableTab; }

    // Apply shows the "Optimiert" tab only while the dialog itself is enabled.
    bool Enable(bool enable = true) override;
    // Shows the model's values again, and the states of the controls it keeps.
    void Mirror();

private:
    void InitControls();
    void AddPages();
    void NameControls();
    void BindEvents();
    // The colour field's text changed by the list, the arrows or typing: the model hears of it
    // once, on the next turn of the event loop, when the field holds its new text.
    void ScheduleColorsEdit();
    void MirrorGroup(const int (&ids)[5], const GroupState& state);

    OptimizerDocument& m_document;
    SettingsPane& m_model;
    std::shared_ptr<CDialogControls> m_controls;
    wxChoice* m_formatCombo = nullptr;
    wxTextCtrl* m_qualityEdit = nullptr;
    CUpDownCtrl* m_qualitySpin = nullptr;
    wxChoice* m_presetCombo = nullptr;
    wxSlider* m_qualitySlider = nullptr;
    wxStaticText* m_dataSizeText = nullptr;
    wxStaticText* m_encodedSizeText = nullptr;
    wxStaticText* m_ratioText = nullptr;
    wxChoice* m_ditherCombo = nullptr;
    wxComboBox* m_colorsCombo = nullptr;
    CUpDownCtrl* m_colorsSpin = nullptr;
    wxButton* m_applyButton = nullptr;
    wxCheckBox* m_autoApplyCheck = nullptr;
    wxNotebook* m_tabCtrl = nullptr;
    wxStaticText* m_messageLine = nullptr;
    CImageSizeTab* m_imageSizeTab = nullptr;
    CColorTableTab* m_colorTableTab = nullptr;
    bool m_colorsEditScheduled = false;
    std::string m_shownMessage;
};

// The settings pane: the plain container at the workspace's right edge (child 101) that holds
// the settings dialog on a button-face background.
// The pane scrolls up and down where the screen leaves it lower than its dialog.
class CSettingsPaneWnd : public wxScrolled<wxPanel> {
public:
    static constexpr int kChildId = 101;

    CSettingsPaneWnd(wxWindow* parent, OptimizerDocument& document);

    CSettingsDlg& Dialog() { return *m_settingsDlg; }
    // The dialog's client width, 0 without a dialog window: the pane's width in the workspace.
    int GetDialogWidth() const;
    // The dialog window's size, for the frame's minimum size; false without a dialog window.
    bool GetDialogSize(wxSize& size) const;

private:
    CSettingsDlg* m_settingsDlg = nullptr;
};

} // namespace qv
