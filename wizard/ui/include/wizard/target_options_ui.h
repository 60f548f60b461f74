#pragma once

#include <wx/panel.h>

#include <array>
#include <memory>

#include "ui/dialog_builder.h"
#include "wizard/target_options.h"
#include "wizard/wizard_page_ui.h"

class wxChoice;
class wxComboBox;
class wxSlider;
class wxTextCtrl;

namespace qv {

class CUpDownCtrl;

// An options panel below the format list: a child area with a thin border, built from its table,
// that mirrors its part of the page's choices.
class COptionsPanel : public wxPanel {
public:
    COptionsPanel(wxWindow* parent, OptionsPanel which, const std::vector<ControlSpec>& table);
    OptionsPanel Which() const { return m_which; }
    wxWindow* Control(int id) const { return m_controls ? m_controls->Control(id) : nullptr; }
    // Shows the choices' present values; fires no control events.
    virtual void Mirror() {}
    // A Tab stop whether shown now or not (see HoldsTabStops): only the shown panel is reached.
    bool AcceptsFocusFromKeyboard() const override { return HoldsTabStops(this); }

protected:
    const std::shared_ptr<CDialogControls>& Controls() const { return m_controls; }

private:
    OptionsPanel m_which;
    std::shared_ptr<CDialogControls> m_controls;
};

// The quality level of JPEG and JPEG2000: a field with its arrows, a preset list and a slider,
// kept in step with each other.
class CQualityOptionsDlg : public COptionsPanel {
public:
    static constexpr int kEditId = 1017, kSpinId = 1019, kPresetId = 1018, kSliderId = 1016, kGroupId = 1058;
    CQualityOptionsDlg(wxWindow* parent, TargetOptions& options);
    void Mirror() override;

private:
    TargetOptions& m_options;
    wxTextCtrl* m_edtQuality;
    CUpDownCtrl* m_spnQuality;
    wxChoice* m_cboPreset;
    wxSlider* m_sldQuality;
};

// The colour count and dithering of PNG-8 and GIF.
class CPaletteOptionsDlg : public COptionsPanel {
public:
    static constexpr int kDitherId = 1015, kColorsId = 1018, kSpinId = 1070, kGroupId = 1058;
    CPaletteOptionsDlg(wxWindow* parent, TargetOptions& options);
    void Mirror() override;

private:
    TargetOptions& m_options;
    wxChoice* m_cboDither;
    wxComboBox* m_cboColors;
    CUpDownCtrl* m_spnColors;
};

// PNG-24 has no options: an empty panel.
class CNoOptionsDlg : public COptionsPanel {
public:
    explicit CNoOptionsDlg(wxWindow* parent);
};

// The wizard's target format page: the format list and, below it, the options panel of the chosen
// format. The three panels exist all the time and keep their values while hidden.
class CTargetFormatPage : public CWizardPage {
public:
    static constexpr int kDialogId = 109;
    static constexpr int kFormatId = 1015, kPlaceId = 1038;

    explicit CTargetFormatPage(wxWindow* parent);
    void OnPageActivate() override {}

    // The choices, as the ready page and the encoding run read them.
    const TargetOptions& Options() const { return m_options; }
    TargetJob Job() const { return m_options.Job(); }

    wxChoice* FormatList() const { return m_cboFormat; }
    CQualityOptionsDlg* QualityPanel() const { return m_qualityPanel; }
    CPaletteOptionsDlg* PalettePanel() const { return m_palettePanel; }
    CNoOptionsDlg* NoOptionsPanel() const { return m_noOptionsPanel; }
    // The panel shown now.
    COptionsPanel* ShownPanel() const;

private:
    void OnFormatChanged();
    std::array<COptionsPanel*, 3> Panels() const;

    TargetOptions m_options;
    wxChoice* m_cboFormat = nullptr;
    CQualityOptionsDlg* m_qualityPanel = nullptr;
    CPaletteOptionsDlg* m_palettePanel = nullptr;
    CNoOptionsDlg* m_noOptionsPanel = nullptr;
};

} // namespace qv
