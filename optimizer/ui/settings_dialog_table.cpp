/*
 * Defines the optimizer's settings panel as a table of control specs, which CSettingsDlg builds
 * from and then looks up by id. Each row gives kind, id, text, position, size, style and anchors.
 * List controls carry their entries as newline-separated text, for example five formats from GIF
 * to PNG-24. The message line has no id and must stay the last row, because the panel finds it by
 * that position.
 */
#include <wx/stattext.h>

#include "optimizer/settings_pane_ui.h"

namespace qv {

const std::vector<ControlSpec>& SettingsDialogTable() {
    using K = ControlKind;
    constexpr AnchorFactors fixed{0, 0, 0, 0};
    // Rows may overlap. The quality rows (1032, 1010, 1012, 1016, 1013) and the palette rows
    // (1036, 1038, 1041, 1037, 1040) share space, and the panel shows or hides each set as a
    // group.
    static const std::vector<ControlSpec> table = {
        {K::GroupBox, -1, "Format", 4, 2, 133, 98, 0, fixed},
        {K::DropDownList, 1008, "GIF\nJPEG\nJPEG2000\nPNG-8\nPNG-24", 44, 0, 86, 99, 0, fixed},
        {K::Static, 1032, "Qualität:", 10, 18, 28, 12, wxALIGN_RIGHT, fixed},
        {K::Edit, 1010, "", 44, 18, 32, 12, wxTE_READONLY, fixed},
        {K::UpDown, 1012, "Spin1", 68, 18, 11, 12, 0, fixed},
        {K::DropDownList, 1016, "Niedrig\nMittel\nHoch\nMaximum", 80, 18, 50, 97, 0, fixed},
        {K::Trackbar, 1013, "Slider1", 10, 34, 120, 13, 0, fixed},
        {K::Static, 1033, "Image Daten:", 10, 51, 50, 8, wxALIGN_RIGHT, fixed},
        {K::Static, 1017, "", 64, 51, 66, 8, wxST_NO_AUTORESIZE, fixed},
        {K::Static, 1034, "Optimierte Datei:", 9, 61, 52, 8, wxALIGN_RIGHT, fixed},
        {K::Static, 1018, "", 64, 61, 66, 8, wxST_NO_AUTORESIZE, fixed},
        {K::Static, 1035, "Verhältnis:", 10, 71, 50, 8, wxALIGN_RIGHT, fixed},
        {K::Static, 1020, "", 64, 71, 66, 8, wxST_NO_AUTORESIZE, fixed},
        {K::DropDownList, 1038, "Keine\nStreuung", 58, 19, 48, 83, 0, fixed},
        {K::Static, 1041, "Farben:", 30, 35, 23, 8, wxALIGN_RIGHT, fixed},
        {K::ComboBox, 1037, "16\n32\n64\n128\n256", 58, 33, 48, 133, 0, fixed},
        {K::UpDown, 1040, "Spin1", 104, 32, 11, 14, 0, fixed},
        {K::Button, 1006, "Anwenden", 10, 82, 48, 12, 0, fixed},
        {K::CheckBox, 1021, "Auto. anwenden", 64, 84, 68, 10, 0, fixed},
        {K::TabControl, 1023, "Tab1", 4, 105, 133, 156, 0, fixed},
        {K::Static, 1036, "Dithering:", 16, 20, 37, 9, wxALIGN_RIGHT, fixed},
        // The message line: why an Apply encoded nothing, or which colour count it used.
        {K::Static, -1, "", 4, 264, 133, 24, wxST_NO_AUTORESIZE, fixed},
    };
    return table;
}

} // namespace qv
