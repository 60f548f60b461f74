/*
 * Shows up to kColorTableCells palette entries as a grid of cells, placed by ColorTableGeometry
 * from the current client size. Assign and the two setters fill the entries. Painting, hit tests
 * and tooltips all read the same entries, their count and the selection. A click selects a cell. A
 * double click opens a picker, which is either the injected one or the stock colour dialog, and
 * writes the chosen colour back into the entry.
 */
#include "ui/color_table_ctrl.h"

#include <wx/colordlg.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Returns false on cancel, and then `chosen` is left untouched.
bool PickWithColorDialog(wxWindow* parent, const wxColour& current, wxColour& chosen) {
    wxColourData data;
    data.SetColour(current);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = dialog.GetColourData().GetColour();
    return true;
}

// CellRect's right and bottom are one past the last pixel: left 4 and right 20 give a width of 16.
wxRect ToWx(const CellRect& r) {
    return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

CColorTableCtrl::CColorTableCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    // The paint handler covers the whole window, background included.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE);
    Bind(wxEVT_PAINT, &CColorTableCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColorTableCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorTableCtrl::OnLeftDoubleClick, this);
    Bind(wxEVT_MOTION, &CColorTableCtrl::OnMotion, this);
}

// The count is clamped to 0..kColorTableCells, and cells past it are zeroed so no earlier table's
// colours linger. A null table with a positive count shows that many black cells.
void CColorTableCtrl::Assign(const RGBQUAD* table, int count) {
    count = std::clamp(count, 0, kColorTableCells);
    m_colors.fill(RGBQUAD{0, 0, 0, 0});
    if (table && count > 0) std::memcpy(m_colors.data(), table, sizeof(RGBQUAD) * size_t(count));
    m_count = count;
    Refresh();
}

// Only SetFileColors sets the file flag; every other load clears it.
void CColorTableCtrl::SetColors(const RGBQUAD* table, int count) {
    m_fromFile = false;
    Assign(table, count);
}

void CColorTableCtrl::SetFileColors(const RGBQUAD* table, int count) {
    Assign(table, count);
    m_fromFile = true;
}

// Rebuilt from the client size on each call, so hit tests and painting follow resizes with nothing
// cached.
ColorTableGeometry CColorTableCtrl::Geometry() const {
    const wxSize size = GetClientSize();
    return ColorTableGeometry(size.x, size.y);
}

// Negative when the point is over no cell; cells past m_count are never hit.
int CColorTableCtrl::HitTest(const wxPoint& point) const {
    return Geometry().HitTest(point.x, point.y, m_count);
}

bool CColorTableCtrl::GetCellRect(int index, wxRect& rect) const {
    CellRect cell;
    if (!Geometry().GetCellRect(index, m_count, cell)) return false;
    rect = ToWx(cell);
    return true;
}

// An empty result tells OnMotion to remove the tooltip.
wxString CColorTableCtrl::ToolTipTextAt(const wxPoint& point) const {
    const int index = HitTest(point);
    if (index < 0) return wxString();
    const RGBQUAD& c = m_colors[size_t(index)];
    return wxString::FromUTF8(ColorToolTipText(c.rgbRed, c.rgbGreen, c.rgbBlue));
}

void CColorTableCtrl::SetColorPicker(ColorPicker picker) {
    m_picker = std::move(picker);
}

// Returns false and notifies no one on a bad index, a cancel, an invalid colour or an unchanged
// one. The entry's reserved byte is kept.
bool CColorTableCtrl::EditColor(int index) {
    if (index < 0 || index >= m_count) return false;
    RGBQUAD& entry = m_colors[size_t(index)];
    const wxColour current(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    wxColour chosen;
    const bool picked = m_picker ? m_picker(current, chosen) : PickWithColorDialog(this, current, chosen);
    if (!picked || !chosen.IsOk() || chosen == current) return false;
    entry.rgbRed = chosen.Red();
    entry.rgbGreen = chosen.Green();
    entry.rgbBlue = chosen.Blue();
    Refresh();
    if (m_editListener) m_editListener(index);
    return true;
}

// The background is outlined with the shadow pen. A selected cell gets two inner outlines, each 1
// px further in: a 16x16 cell gives a 14x14 highlight and a 12x12 shadow.
void CColorTableCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    const wxPen highlight(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    dc.SetPen(shadow);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(wxRect(GetClientSize()));
    const ColorTableGeometry geometry = Geometry();
    for (int i = 0; i < m_count; ++i) {
        CellRect cell;
        if (!geometry.GetCellRect(i, m_count, cell)) continue;
        const RGBQUAD& c = m_colors[size_t(i)];
        dc.SetBrush(wxBrush(wxColour(c.rgbRed, c.rgbGreen, c.rgbBlue)));
        wxRect r = ToWx(cell);
        dc.SetPen(shadow);
        dc.DrawRectangle(r);
        if (i == m_selected) {
            r.Deflate(1);
            dc.SetPen(highlight);
            dc.DrawRectangle(r);
            r.Deflate(1);
            dc.SetPen(shadow);
            dc.DrawRectangle(r);
        }
    }
    // The pens and brushes are locals destroyed before the DC, so the DC lets go of them first.
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

// A click outside every cell sets a negative index, which clears the selection.
void CColorTableCtrl::OnLeftDown(wxMouseEvent& event) {
    m_selected = HitTest(event.GetPosition());
    Refresh();
    event.Skip();
}

void CColorTableCtrl::OnLeftDoubleClick(wxMouseEvent& event) {
    const int index = HitTest(event.GetPosition());
    if (index >= 0) EditColor(index);
    event.Skip();
}

// wx asks for no tooltip text on demand: the window's tooltip follows the cell under the pointer.
void CColorTableCtrl::OnMotion(wxMouseEvent& event) {
    const wxString text = ToolTipTextAt(event.GetPosition());
    // The tooltip is reset only when the text changes, so moving within one cell leaves it alone.
    if (text != m_toolTip) {
        m_toolTip = text;
        if (text.empty())
            UnsetToolTip();
        else
            SetToolTip(text);
    }
    event.Skip();
}

} // namespace qv
