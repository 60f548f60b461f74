/*
 * Builds the About sheet's system information page: a two-column list of name and value rows made
 * from the facts, plus a button that copies those rows to the clipboard as text. The button comes
 * from the control table, while the list is created directly. The copy reads the rows back from
 * the list, so it holds exactly what the list shows.
 */
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dataview.h>

#include "optimizer/about_facts_ui.h"
#include "optimizer/about_texts.h"
#include "ui/dialog_builder.h"
#include "ui/id_table.h"

namespace qv {

namespace {

constexpr int kListId = 1003;
constexpr int kCopyButtonId = 1011;

// Dialog units of the page and its controls. The list is made beside the table: the builder has
// no list kind.
constexpr int kPageWidth = 261, kPageHeight = 198;
// The list's origin and size in dialog units, converted to pixels with the page's font.
constexpr int kListX = 7, kListY = 7, kListWidth = 247, kListHeight = 166;

const std::vector<ControlSpec>& SystemInfoTable() {
    static const std::vector<ControlSpec> table = {
        {ControlKind::Button, kCopyButtonId, kCopyButtonText, 7, 177, 112, 14, 0, {0, 0, 0, 0}},
    };
    return table;
}

wxString Wx(const std::string& text) {
    return wxString::FromUTF8(text);
}

std::string Utf8(const wxString& text) {
    return text.ToStdString(wxConvUTF8);
}

} // namespace

CAboutSystemInfoPage::CAboutSystemInfoPage(wxWindow* parent, const AboutFacts& facts)
    : wxPanel(parent, wxID_ANY) {
    SetSize(ConvertDialogToPixels(wxSize(kPageWidth, kPageHeight)));
    SetMinSize(GetSize());
    m_controls = CDialogControls::Build(this, SystemInfoTable());

    // Rows only, no sorting: a report list whose cells the accessibility tree can read.
    m_list = new wxDataViewListCtrl(this, ToWindowId(kListId), ConvertDialogToPixels(wxPoint(kListX, kListY)),
                                    ConvertDialogToPixels(wxSize(kListWidth, kListHeight)), wxBORDER_SUNKEN);
    // The value column gets whatever width the name column leaves, so the two columns fill the
    // client width exactly.
    const int clientWidth = m_list->GetClientSize().x;
    const int nameWidth = FactsNameColumnWidth(clientWidth);
    m_list->AppendTextColumn(Wx(kFactsNameColumn), wxDATAVIEW_CELL_INERT, nameWidth, wxALIGN_LEFT, 0);
    m_list->AppendTextColumn(Wx(kFactsValueColumn), wxDATAVIEW_CELL_INERT, clientWidth - nameWidth,
                             wxALIGN_LEFT, 0);
    // Rows appear in the order BuildAboutRows returns them.
    for (const AboutRow& row : BuildAboutRows(facts)) {
        wxVector<wxVariant> cells;
        cells.push_back(wxVariant(Wx(row.name)));
        cells.push_back(wxVariant(Wx(row.value)));
        m_list->AppendItem(cells);
    }

    // Bound on the panel by id; the button's command event reaches the panel as it propagates up
    // to the parent.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopyToClipboard(); }, ToWindowId(kCopyButtonId));
}

void CAboutSystemInfoPage::OnCopyToClipboard() {
    std::vector<AboutRow> rows;
    // Column 0 is the name and column 1 the value, as appended in the constructor.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        rows.push_back({Utf8(m_list->GetTextValue(row, 0)), Utf8(m_list->GetTextValue(row, 1))});
    wxClipboard* clipboard = wxTheClipboard;
    // If the clipboard can't be opened, the copy is dropped without a message.
    if (!clipboard->Open()) return;
    // The clipboard takes ownership of the data object.
    clipboard->SetData(new wxTextDataObject(Wx(FactsClipboardText(rows))));
    clipboard->Close();
}

} // namespace qv
