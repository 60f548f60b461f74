/*
 * Builds the wizard's image list page: a list control set over a hidden layout area, with Add,
 * Remove and View buttons and a view menu. Each file that loads adds one bitmap to each of three
 * image lists and one row to m_rows, and the row's image number is its index in all three lists.
 * The list control holds only positions. ShowRow copies each row's texts and image from m_rows, so
 * views and sorting redraw every row from there. Files that fail to load, and a page left empty at
 * validation, are reported by an error balloon at the Add button.
 */
#include "wizard/image_list_ui.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>

#include "core/targets.h"
#include "ui/accessible_name.h"
#include "ui/balloon_tip.h"
#include "ui/display_text.h"
#include "ui/file_dialog.h"
#include "ui/id_table.h"
#include "wizard/thumbnail_loader.h"
#include "wizard/wizard_texts.h"
#include "wizard/wizard_texts_ui.h"

namespace qv {

namespace {

using K = ControlKind;
// The hidden area and the list share one id. The list made in the constructor takes the area's
// place while the area stays hidden.
constexpr int kPlaceId = CAddImagesPage::kListId;
constexpr unsigned kBalloonTimeoutMs = 20000;

const std::vector<ControlSpec>& AddImagesPageTable() {
    using P = CAddImagesPage;
    // Built on the first call and kept for the program's life, so the page can hold the reference.
    static const std::vector<ControlSpec> table = {
        // Only the place of the list, which is made apart: never shown.
        {K::Area, kPlaceId, "", 7, 7, 317, 125, 0, {0, 0, 1, 1}},
        {K::Button, P::kAddId, "&Hinzufügen...", 7, 136, 50, 14, 0, {0, 1, 0, 1}},
        {K::Button, P::kRemoveId, "&Entfernen", 62, 136, 50, 14, 0, {0, 1, 0, 1}},
        {K::Button, P::kViewId, "&Ansicht", 283, 136, 41, 14, 0, {1, 1, 1, 1}},
    };
    return table;
}

Rgb ToRgb(const wxColour& c) {
    return Rgb{c.Red(), c.Green(), c.Blue()};
}

// The image's data is not initialised, and the copy fills it. cell.rgb must hold width × height ×
// 3 bytes in RGB order; for example, 48 × 48 takes 6912.
wxBitmap ToBitmap(const ThumbnailCell& cell) {
    wxImage image(cell.width, cell.height, false);
    std::copy(cell.rgb.begin(), cell.rgb.end(), image.GetData());
    return wxBitmap(image);
}

} // namespace

// The bell sounds in both cases. A set shower replaces the real balloon completely.
void ShowErrorBalloon(const BalloonRequest& r, const BalloonShower& shower) {
    wxBell();
    if (shower) {
        shower(r);
        return;
    }
    ShowBalloonTip(r.title, r.text, r.anchor, wxART_ERROR, r.options, r.anchorWindow, wxString(),
                   r.timeoutMs);
}

CAddImagesPage::CAddImagesPage(wxWindow* parent)
    : CWizardPage(parent, kDialogId, AddImagesPageTable()), m_thumbnails96(96, 96, false, 8),
      m_thumbnails48(48, 48, false, 8), m_thumbnails16(16, 16, false, 8) {
    // Only the area's rectangle is used; KeepOnPlace keeps the list on it.
    Controls()->Control(kPlaceId)->Hide();
    m_list = new wxListCtrl(this, ToWindowId(kListId), wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_AUTOARRANGE | wxBORDER_THEME);
    SetAccessibleName(m_list, "Bilder");
    KeepOnPlace(this, Controls(), kPlaceId, m_list);
    // The list is made after the buttons, so it is moved ahead of Add to come first in Tab order.
    m_list->MoveBeforeInTabOrder(AddButton());
    for (int i = 0; i < kImageColumns; ++i) {
        const ImageListColumn& column = ImageListColumns()[size_t(i)];
        m_list->InsertColumn(i, WizardStrings().Get(column.stringId),
                             column.alignRight ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT, column.width);
        // The table's widths are another platform's font metrics: before the first row, each
        // column is also as wide as its heading needs in the font the list draws it in.
        m_list->SetColumnWidth(i, wxLIST_AUTOSIZE_USEHEADER);
        // A table width of 60 with a heading that needs 72 gives 72; a wider table width is kept
        // as it is.
        m_list->SetColumnWidth(i, std::max(column.width, m_list->GetColumnWidth(i)));
    }
    // The normal list starts at 48 for the icons view; the thumbnails view swaps in the 96 list.
    m_list->SetImageList(&m_thumbnails48, wxIMAGE_LIST_NORMAL);
    m_list->SetImageList(&m_thumbnails16, wxIMAGE_LIST_SMALL);
    RemoveButton()->Disable();

    // The file dialog opens once the press has been answered: opened inside it, it would keep
    // whoever pressed (an assistive tool waits for its press to end) waiting while it is up.
    AddButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallAfter([this] { OnAddImages(); }); });
    RemoveButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveImages(); });
    ViewButton()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnViewMenu(); });
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewThumbnails(); }, ToWindowId(kViewThumbnailsId));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewIcons(); }, ToWindowId(kViewIconsId));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewList(); }, ToWindowId(kViewListId));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnViewDetails(); }, ToWindowId(kViewDetailsId));
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateRemoveButton(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateRemoveButton(); });
    // A left click passes button 0 and leaves the direction for m_rows to decide.
    m_list->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { ClickHeader(event.GetColumn(), 0); });
    // The header's own menu picks a direction, then sorts that column.
    m_list->Bind(wxEVT_LIST_COL_RIGHT_CLICK, [this](wxListEvent& event) {
        const int column = event.GetColumn();
        if (column < 0) return;
        wxMenu menu;
        menu.Append(1, "Sort Ascending");
        menu.Append(2, "Sort Descending");
        // A dismissed menu returns neither 1 nor 2, and then nothing is sorted.
        const int picked = m_list->GetPopupMenuSelectionFromUser(menu);
        if (picked == 1 || picked == 2) ClickHeader(column, 1, picked == 1);
    });
}

// The list control does not own the image lists. It is detached before the page's members are
// destroyed.
CAddImagesPage::~CAddImagesPage() {
    // The list borrows the image lists, which go with the page.
    m_list->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

wxButton* CAddImagesPage::AddButton() const {
    return static_cast<wxButton*>(Control(kAddId));
}
wxButton* CAddImagesPage::RemoveButton() const {
    return static_cast<wxButton*>(Control(kRemoveId));
}
wxButton* CAddImagesPage::ViewButton() const {
    return static_cast<wxButton*>(Control(kViewId));
}

wxImageList& CAddImagesPage::Thumbnails(int cell) {
    // Any size other than 96 or 16 gives the 48 list.
    return cell == 96 ? m_thumbnails96 : cell == 16 ? m_thumbnails16 : m_thumbnails48;
}

std::vector<std::string> CAddImagesPage::ChooseFiles() {
    // A test chooser replaces the dialog. A cancelled dialog returns an empty vector, which
    // AddFiles ignores.
    if (m_chooser) return m_chooser();
    wxFileDialog dialog(this, WizardStrings().Get(7), wxEmptyString, wxEmptyString,
                        FileDialogWildcard(IMAGE_FILE_FILTER),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    MatchNamesWithoutCase(dialog, IMAGE_FILE_FILTER);
    if (dialog.ShowModal() != wxID_OK) return {};
    return ChosenPathBytes(dialog);
}

void CAddImagesPage::OnAddImages() {
    AddFiles(ChooseFiles());
}

void CAddImagesPage::AddFiles(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    ThumbnailColors colors;
    // Thumbnails are drawn with the button-face colour as frame and the window colour as
    // background.
    colors.frame = ToRgb(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    colors.window = ToRgb(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    ThumbnailBatch batch(paths, colors);
    std::vector<std::string> notAdded;
    for (size_t i = 0; i < batch.Count(); ++i) {
        // Empty when the file cannot be loaded. Then no image or row is added, so the indices stay
        // in step.
        std::optional<LoadedThumbnails> loaded = batch.Take(i);
        if (!loaded) {
            notAdded.push_back(batch.Path(i)); // a file the kit cannot load is left out, and named
            continue;
        }
        // The three lists grow together and are never shrunk, even on removal. The new row's image
        // is the last index of the 48 list, and the same index in the other two; for example, the
        // third file loaded gets 2.
        m_thumbnails96.Add(ToBitmap(loaded->cells[0]));
        m_thumbnails48.Add(ToBitmap(loaded->cells[1]));
        m_thumbnails16.Add(ToBitmap(loaded->cells[2]));
        m_rows.Append(
            MakeImageRow(batch.Path(i), loaded->width, loaded->height, m_thumbnails48.GetImageCount() - 1));
        // An empty item is added at the end, the same position m_rows just appended to, and
        // ShowRow fills it.
        const long item = m_list->InsertItem(m_list->GetItemCount(), wxString());
        ShowRow(item);
        SizeColumns();
        // The rows appear one by one while the selection is processed.
        m_list->Update();
    }
    if (notAdded.empty()) return;
    const wxSize size = AddButton()->GetClientSize();
    // The balloon points at the middle of the Add button's top edge; a width of 50 gives x = 25.
    ShowErrorBalloon({DisplayText(NotAddedTitle()), DisplayText(NotAddedText(notAdded)),
                      wxPoint(size.x / 2, 0), kBalloonMouseCloseBits, AddButton(), kBalloonTimeoutMs},
                     m_balloon);
}

void CAddImagesPage::ShowRow(long item) {
    const ImageRow& row = m_rows.Row(size_t(item));
    for (int c = 0; c < kImageColumns; ++c)
        m_list->SetItem(item, c, DisplayText(row.texts[size_t(c)]));
    m_list->SetItemImage(item, row.image);
}

void CAddImagesPage::ShowAllRows() {
    for (long item = 0; item < m_list->GetItemCount(); ++item)
        ShowRow(item);
}

void CAddImagesPage::SizeColumns() {
    // Widths are fitted only in report view; other views have no visible columns.
    if (!m_list->InReportView()) return;
    for (int c = 0; c < kImageColumns; ++c)
        m_list->SetColumnWidth(c, wxLIST_AUTOSIZE_USEHEADER);
}

void CAddImagesPage::OnRemoveImages() {
    std::vector<size_t> selected;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(size_t(item));
    // Rows are deleted from the back so the positions still to delete stay valid. For selected
    // rows 1 and 3, row 3 goes first, then row 1.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        m_list->DeleteItem(long(*it));
    // m_rows gets the same ascending positions, so it drops the same rows as the control.
    m_rows.Remove(selected);
    UpdateRemoveButton();
}

void CAddImagesPage::UpdateRemoveButton() {
    // Asked row by row: the list's count of selected rows still counts rows just deleted.
    RemoveButton()->Enable(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) != -1);
}

void CAddImagesPage::OnViewMenu() {
    wxMenu menu;
    menu.Append(ToWindowId(kViewThumbnailsId), wxString::FromUTF8("&Miniaturansicht"));
    menu.Append(ToWindowId(kViewIconsId), wxString::FromUTF8("&Symbole"));
    menu.Append(ToWindowId(kViewListId), wxString::FromUTF8("&Liste"));
    menu.Append(ToWindowId(kViewDetailsId), wxString::FromUTF8("&Details"));
    const wxRect button = ViewButton()->GetRect();
    // The menu opens at the View button's bottom-left corner, and its picks arrive as the menu
    // events bound in the constructor.
    PopupMenu(&menu, button.GetBottomLeft());
}

void CAddImagesPage::OnViewThumbnails() {
    // Thumbnails and icons share the icon style and differ only in which image list is the normal
    // one.
    m_list->SetImageList(&m_thumbnails96, wxIMAGE_LIST_NORMAL);
    m_list->SetSingleStyle(wxLC_ICON);
    // After the style switch, every row is filled again from m_rows.
    ShowAllRows();
}

void CAddImagesPage::OnViewIcons() {
    m_list->SetImageList(&m_thumbnails48, wxIMAGE_LIST_NORMAL);
    m_list->SetSingleStyle(wxLC_ICON);
    ShowAllRows();
}

void CAddImagesPage::OnViewList() {
    // The list view draws rows with the 16 image list.
    m_list->SetSingleStyle(wxLC_LIST);
    ShowAllRows();
}

void CAddImagesPage::OnViewDetails() {
    m_list->SetSingleStyle(wxLC_REPORT);
    ShowAllRows();
    // Columns are sized after the rows are filled, so the widths fit their contents.
    SizeColumns();
}

void CAddImagesPage::ClickHeader(int column, int button, bool headerAscending) {
    // The selection goes with its rows; each row's image number is its own.
    std::vector<int> selected;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.push_back(m_rows.Row(size_t(item)).image);
    // False means no sort took place; the list and its selection stay as they were.
    if (!m_rows.ClickHeader(column, button, headerAscending)) return;
    m_list->ShowSortIndicator(column, m_rows.SortAscending());
    ShowAllRows();
    // Selection is restored by image number. If the row with image 4 moves from position 0 to 2,
    // position 2 is selected and every other row is cleared.
    for (long item = 0; item < m_list->GetItemCount(); ++item) {
        const bool on =
            std::find(selected.begin(), selected.end(), m_rows.Row(size_t(item)).image) != selected.end();
        m_list->SetItemState(item, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
}

bool CAddImagesPage::ValidatePage() {
    // At least one row lets the page pass. Otherwise the balloon with strings 11 and 12 appears
    // and the wizard stays on the page.
    if (m_rows.Count() > 0) return true;
    const wxSize size = AddButton()->GetClientSize();
    ShowErrorBalloon({WizardStrings().Get(11), WizardStrings().Get(12), wxPoint(size.x / 2, 0),
                      kBalloonMouseCloseBits, AddButton(), kBalloonTimeoutMs},
                     m_balloon);
    return false;
}

} // namespace qv
