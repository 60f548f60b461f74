/*
 * Makes the page that shows the batch's outcome: a list with one row per result, a summary line
 * and four size figures. The list is a wxDataViewListCtrl laid over a hidden placeholder area from
 * the table through KeepOnPlace, so it grows with the page. On each activation the page fetches
 * the records through m_records, lets BuildResultsView turn them into rows and texts, and refills
 * the list. m_encoded is kept alongside the rows, index for index, and lets RowEncoded report a
 * row's outcome. SizeColumns then fits each column to its content.
 */
#include "wizard/results_view_ui.h"

#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>

#include <algorithm>

#include "ui/accessible_name.h"
#include "ui/display_text.h"
#include "ui/id_table.h"
#include "ui/text_fit.h"

namespace qv {

namespace {

constexpr int kListPlace = 2005;
constexpr int kIconSize = 16;
// Starting widths in pixels; SizeColumns replaces them after every fill.
constexpr int kColumnWidths[kResultsColumns] = {100, 100, 100, 100, 150};

const std::vector<ControlSpec>& ResultsPageTable() {
    using K = ControlKind;
    // The captions are right-aligned in their fixed width so that they end next to the values they
    // name.
    constexpr long kRight = wxALIGN_RIGHT | wxST_NO_AUTORESIZE;
    static const std::vector<ControlSpec> table = {
        {K::Static, CResultsPage::kSummaryId, "(Zusammenfassung)", 7, 7, 317, 8, 0, {0, 0, 0, 0}},
        {K::Area, kListPlace, "", 7, 22, 317, 104, 0, {0, 0, 1, 1}},
        {K::Static, 1053, "Gesamte Originalgröße:", 7, 131, 73, 8, kRight, {0, 1, 0, 1}},
        {K::Static, CResultsPage::kSourceTotalId, "Static", 86, 131, 73, 8, 0, {0, 1, 0, 1}},
        {K::Static, 1055, "Gesamte optimierte Größe:", 163, 131, 84, 8, kRight, {0, 1, 0, 1}},
        {K::Static, CResultsPage::kOutputTotalId, "Static", 252, 131, 72, 8, 0, {0, 1, 0, 1}},
        {K::Static, 1054, "Dursch. Originalgröße:", 7, 142, 73, 8, kRight, {0, 1, 0, 1}},
        {K::Static, CResultsPage::kSourceAverageId, "Static", 86, 142, 73, 8, 0, {0, 1, 0, 1}},
        {K::Static, 1056, "Dursch. optimierte Größe:", 165, 142, 81, 8, kRight, {0, 1, 0, 1}},
        {K::Static, CResultsPage::kOutputAverageId, "Static", 252, 142, 72, 8, 0, {0, 1, 0, 1}},
    };
    return table;
}

// The status dots: green for an encoded file, red for any other outcome.
wxBitmap StatusDot(const wxColour& color) {
    // Drawn on a white 24-bit bitmap; the white is masked out below, so only the dot shows.
    wxBitmap bitmap(kIconSize, kIconSize, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // A lightness of 60 is darker than the colour itself, which gives the dot a darker rim.
        dc.SetPen(wxPen(color.ChangeLightness(60)));
        dc.SetBrush(wxBrush(color));
        // With a 16-pixel icon the dot is centred at (8, 8) with radius 5, leaving 3 pixels free
        // at each side.
        dc.DrawCircle(kIconSize / 2, kIconSize / 2, kIconSize / 2 - 3);
    }
    // The inner block has closed the memory DC by now, so the finished drawing is what the mask is
    // made from.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    return bitmap;
}

// Made once, on first use, and shared by every row.
const wxBitmap& GreenDot() {
    static const wxBitmap dot = StatusDot(wxColour(0, 170, 0));
    return dot;
}
const wxBitmap& RedDot() {
    static const wxBitmap dot = StatusDot(wxColour(210, 0, 0));
    return dot;
}

} // namespace

CResultsPage::CResultsPage(wxWindow* parent) : CWizardPage(parent, kDialogId, ResultsPageTable()) {
    // The placeholder only marks the list's place; the list is laid over it.
    Control(kListPlace)->Hide();
    m_resultList = new wxDataViewListCtrl(this, ToWindowId(kListId), wxDefaultPosition, wxDefaultSize,
                                          wxDV_SINGLE | wxBORDER_SUNKEN);
    SetAccessibleName(m_resultList, wxString::FromUTF8("Ergebnisse"));
    const auto& headers = ResultsHeaders();
    m_resultList->AppendIconTextColumn(wxString::FromUTF8(headers[0]), wxDATAVIEW_CELL_INERT,
                                       kColumnWidths[0]);
    // Column 0 carries the status dot with its text; the rest hold plain text.
    for (int column = 1; column < kResultsColumns; ++column)
        m_resultList->AppendTextColumn(wxString::FromUTF8(headers[size_t(column)]), wxDATAVIEW_CELL_INERT,
                                       kColumnWidths[column]);
    KeepOnPlace(this, Controls(), kListPlace, m_resultList);
    // Each value label is named by the caption beside it.
    const std::pair<int, int> named[] = {
        {kSourceTotalId, 1053}, {kOutputTotalId, 1055}, {kSourceAverageId, 1054}, {kOutputAverageId, 1056}};
    // Pairs of value and caption ids from the table, so a screen reader names each figure by its
    // caption.
    for (const auto& [value, caption] : named)
        SetAccessibleName(Control(value), static_cast<wxStaticText*>(Control(caption))->GetLabelText());
}

void CResultsPage::OnPageActivate() {
    // Used when there is no callback or it returns null: the list is emptied and the view built
    // from no records.
    static const std::vector<CEncodeResult> none;
    const std::vector<CEncodeResult>* records = m_records ? m_records() : nullptr;
    const ResultsView view = BuildResultsView(records ? *records : none);

    // The list and m_encoded are cleared together so that row n of one matches entry n of the
    // other.
    m_resultList->DeleteAllItems();
    m_encoded.clear();
    for (const ResultsRow& row : view.rows) {
        wxVector<wxVariant> values;
        wxDataViewIconText first(DisplayText(row.cells[0]), row.encoded ? GreenDot() : RedDot());
        wxVariant icon;
        icon << first;
        values.push_back(icon);
        for (int column = 1; column < kResultsColumns; ++column)
            values.push_back(wxVariant(DisplayText(row.cells[size_t(column)])));
        m_resultList->AppendItem(values);
        m_encoded.push_back(row.encoded);
        // The row just appended has index m_encoded.size() − 1; its first cell is named by its
        // text and the outcome in words.
        SetCellAccessibleName(m_resultList, unsigned(m_encoded.size() - 1), 0, first.GetText(),
                              wxString::FromUTF8(row.encoded ? "Kodiert" : "Nicht kodiert"));
    }
    // Done after all rows are in, since the widths depend on every cell.
    SizeColumns();
    static_cast<wxStaticText*>(Control(kSummaryId))->SetLabelText(wxString::FromUTF8(view.summary));
    const std::pair<int, const std::string*> texts[] = {{kSourceTotalId, &view.sourceTotal},
                                                        {kOutputTotalId, &view.outputTotal},
                                                        {kSourceAverageId, &view.sourceAverage},
                                                        {kOutputAverageId, &view.outputAverage}};
    for (const auto& [id, text] : texts)
        static_cast<wxStaticText*>(Control(id))->SetLabelText(wxString::FromUTF8(*text));
}

void CResultsPage::SizeColumns() {
    // Each column as wide as its widest cell or its header, with a margin of 12 pixels; the first
    // also holds the dot.
    for (unsigned column = 0; column < m_resultList->GetColumnCount(); ++column) {
        wxDataViewColumn* col = m_resultList->GetColumn(column);
        // Measured in the list's font; the header title sets the least width.
        int width = m_resultList->GetTextExtent(col->GetTitle()).x;
        for (unsigned row = 0; row < unsigned(m_resultList->GetItemCount()); ++row) {
            wxString text;
            // The first column holds an icon-text value, not a string, so its text is read through
            // a variant.
            if (column == 0) {
                wxVariant value;
                m_resultList->GetValue(value, row, 0);
                wxDataViewIconText iconText;
                iconText << value;
                text = iconText.GetText();
            } else {
                text = m_resultList->GetTextValue(row, column);
            }
            // The first column adds the 16-pixel dot and 4 pixels of space. Example: a widest name
            // of 80 pixels gives 100, and with the 12-pixel margin 112, unless the header needs
            // more.
            width = std::max(width, m_resultList->GetTextExtent(text).x + (column == 0 ? kIconSize + 4 : 0));
        }
        // Never narrower than the header needs to show its title in the theme's padding.
        col->SetWidth(std::max(width + 12, ColumnHeaderNeeds(col)));
    }
}

// An empty string when the page has no control with that id.
wxString CResultsPage::Text(int id) const {
    wxWindow* control = Control(id);
    return control ? static_cast<wxStaticText*>(control)->GetLabelText() : wxString();
}

bool CResultsPage::RowEncoded(unsigned row) const {
    // Rows beyond the last filled one count as not encoded.
    return row < m_encoded.size() && m_encoded[row];
}

} // namespace qv
