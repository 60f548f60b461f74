#pragma once

#include <wx/colour.h>
#include <wx/window.h>

#include <array>
#include <functional>

#include "imaging/ximage.h"
#include "ui/color_table_ctrl_model.h"

namespace qv {

// The colour grid: a colour table of up to 256 entries in 16 cells a row over the whole window,
// the rest in the button-face colour. A click selects a cell (the selected one has an inner
// frame), a double-click lets the user choose a new colour for it, and the tooltip names the
// red, green and blue of the cell under the pointer.
class CColorTableCtrl : public wxWindow {
public:
    // Asks the user for a colour, starting from `current`; false when the user cancelled.
    using ColorPicker = std::function<bool(const wxColour& current, wxColour& chosen)>;

    CColorTableCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    // The table shown (none or a count of 0: an empty grid); entries past the count are zero.
    // The selection stays; the table no longer counts as loaded from a file.
    void SetColors(const RGBQUAD* table, int count);
    // The same for a table read from a palette file: it counts as loaded from a file until it is
    // replaced or the mark is cleared.
    void SetFileColors(const RGBQUAD* table, int count);
    bool FromFile() const { return m_fromFile; }
    void ClearFromFile() { m_fromFile = false; }

    int Count() const { return m_count; }
    int Selected() const { return m_selected; }
    const RGBQUAD* Colors() const { return m_colors.data(); }

    // The cell at a point in client coordinates, -1 for none; the place of a cell (false for an
    // index outside the table).
    int HitTest(const wxPoint& point) const;
    bool GetCellRect(int index, wxRect& rect) const;
    // The tooltip for a point: the cell's colour, empty off the cells.
    wxString ToolTipTextAt(const wxPoint& point) const;

    // What a double-click on cell `index` does: asks for a colour and, when the user chose a
    // different one, puts it into the entry (the fourth byte stays) and tells the edit listener.
    // True when the entry changed.
    bool EditColor(int index);
    // Null restores the toolkit's colour dialog.
    void SetColorPicker(ColorPicker picker);
    // Hears the index of every entry the user changed.
    void SetEditListener(std::function<void(int index)> listener) { m_editListener = std::move(listener); }

private:
    void Assign(const RGBQUAD* table, int count);
    ColorTableGeometry Geometry() const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    bool m_fromFile = false;
    int m_count = 0;
    int m_selected = -1;
    std::array<RGBQUAD, kColorTableCells> m_colors{};
    ColorPicker m_picker;
    std::function<void(int)> m_editListener;
    wxString m_toolTip;
};

} // namespace qv
