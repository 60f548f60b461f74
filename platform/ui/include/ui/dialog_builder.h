#pragma once

#include <wx/debug.h>

#include <memory>
#include <vector>

#include "ui/anchor_layout_model.h"

class wxWindow;

namespace qv {

// The kinds of control a control table names.
enum class ControlKind {
    Static,         // a text; style wxALIGN_RIGHT or wxALIGN_CENTRE_HORIZONTAL to align it
    GroupBox,       // a framed group with its title
    Button,         // a push button
    DefaultButton,  // the push button Enter presses
    CheckBox,       // an automatic check box
    Edit,           // a one-line text field; style wxTE_READONLY for a read-only one
    DropDownList,   // a list to pick from; `text` holds its items, one a line
    ComboBox,       // an editable list; `text` holds its items, one a line
    HorizontalLine, // an etched line
    Area,           // an empty child area, such as the place of the pages
    UpDown,         // a pair of arrows (CUpDownCtrl); its buddy field is kept in step by the caller
    Trackbar,       // a horizontal slider with ticks; range and tick spacing are set by the caller
    TabControl,     // a row of tabs over pages (wxNotebook); the caller adds the pages
};

// One row of a control table: kind, the program's id (-1 for none), its text in UTF-8, place and
// size in dialog units, extra wx style bits and the anchor factors.
struct ControlSpec {
    ControlKind kind;
    int id;
    const char* text;
    int x, y, width, height;
    long style;
    AnchorFactors anchor;
};

// The controls of one window made from its table. When the window is resized they follow their
// anchor factors, measured from the window's client size when they were made.
class CDialogControls {
public:
    // Makes each row's control on `parent`, places it by converting its dialog units with the
    // parent's font, and moves the controls on each resize of the parent from then on. Window ids
    // come from the id table; a row with id -1 gets one from wx. The controls belong to `parent`.
    static std::shared_ptr<CDialogControls> Build(wxWindow* parent, const std::vector<ControlSpec>& table);

    // The control made for the program's id; null when the table held none.
    wxWindow* Control(int id) const;
    // The same control as the class its row's kind makes (wxTextCtrl for an edit, wxChoice for a
    // drop-down list, ...); null, with an assertion, when the table made none of that class.
    template <typename T> T* ControlAs(int id) const {
        auto* control = dynamic_cast<T*>(Control(id));
        wxASSERT_MSG(control, "the control table made no such control for this id");
        return control;
    }
    // The control made for row `row` of the table.
    wxWindow* Row(size_t row) const { return row < m_controls.size() ? m_controls[row] : nullptr; }
    // Moves every control to its place for the parent's present client size.
    void Relayout();

private:
    wxWindow* m_parent = nullptr;
    std::vector<wxWindow*> m_controls;
    std::vector<int> m_ids;
    AnchorLayout m_layout;
};

} // namespace qv
