/*
 * Builds the batch wizard dialog and routes its navigation. A fixed control table lays out two
 * dividing lines, a hidden area that marks where pages go, and the Back, Next and Cancel buttons.
 * Page makers create one panel per page kind, sorted by InWalkingOrder and all sized to that area.
 * Next, Back and Cancel go to a WizardFrame that is given the dialog itself, while ShowFrame shows
 * one page and sets the banner, the Cancel label, the buttons and the focus from the frame's view.
 * GatherJob turns the image, format and folder pages into a BatchJob for the encode page, whose
 * results the results page reads.
 */
#include "wizard/wizard_frame_ui.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>

#include "ui/id_table.h"
#include "wizard/encode_worker_ui.h"
#include "wizard/image_list_ui.h"
#include "wizard/output_folder_ui.h"
#include "wizard/ready_sentence_ui.h"
#include "wizard/results_view_ui.h"
#include "wizard/target_options_ui.h"
#include "wizard/welcome_page_ui.h"
#include "wizard/wizard_art_ui.h"
#include "wizard/wizard_page_ui.h"
#include "wizard/wizard_texts_ui.h"

namespace qv {

namespace {

constexpr char kCaption[] = "Velbrook Quorvane 2004 Batch Wizard";
// Converted to pixels in the constructor, so the layout follows the dialog font; the table's rows
// fit inside it, e.g. the buttons end at 201 + 14 = 215, below 222.
constexpr int kWidth = 332, kHeight = 222; // dialog units

// Built once and shared: the page area lies between the lines at y 36 and 195 (38 + 157 = 195),
// and the buttons sit under the lower line.
const std::vector<ControlSpec>& WizardDialogTable() {
    using K = ControlKind;
    static const std::vector<ControlSpec> table = {
        {K::HorizontalLine, 1028, "", 0, 36, 333, 1, 0, {0, 0, 1, 0}},
        // Only the place of the pages: never shown.
        {K::Area, CBatchWizardDlg::kPlaceId, "(Seiten Platzhalter)", 0, 38, 332, 157, 0, {0, 0, 1, 1}},
        {K::HorizontalLine, 1027, "", 0, 195, 333, 1, 0, {0, 1, 1, 1}},
        {K::Button, CBatchWizardDlg::kBackId, "< &Zurück", 166, 201, 50, 14, 0, {1, 1, 1, 1}},
        {K::Button, CBatchWizardDlg::kNextId, "&Weiter >", 217, 201, 50, 14, 0, {1, 1, 1, 1}},
        {K::Button, CBatchWizardDlg::kCancelId, "Abbrechen", 274, 201, 50, 14, 0, {1, 1, 1, 1}},
    };
    return table;
}

} // namespace

// The order here does not decide the page order, because MakePages sorts the kinds with
// InWalkingOrder; each maker gives its page the dialog as parent.
std::vector<WizardPageMaker> DefaultWizardPages() {
    return {
        {WizardPageKind::Welcome, [](wxWindow* parent) { return new CWelcomePage(parent); }},
        {WizardPageKind::AddImages, [](wxWindow* parent) { return new CAddImagesPage(parent); }},
        {WizardPageKind::TargetFormat, [](wxWindow* parent) { return new CTargetFormatPage(parent); }},
        {WizardPageKind::OutputFolder, [](wxWindow* parent) { return new COutputFolderPage(parent); }},
        {WizardPageKind::Ready, [](wxWindow* parent) { return new CReadyPage(parent); }},
        {WizardPageKind::Encode, [](wxWindow* parent) { return new CEncodePage(parent); }},
        {WizardPageKind::Results, [](wxWindow* parent) { return new CResultsPage(parent); }},
    };
}

CBatchWizardDlg::CBatchWizardDlg(wxWindow* parent, std::vector<WizardPageMaker> pages)
    : wxDialog(parent, ToWindowId(kDialogId), wxString::FromUTF8(kCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMINIMIZE_BOX |
                   wxFULL_REPAINT_ON_RESIZE | wxTAB_TRAVERSAL) {
    SetIcon(WizardIcon());
    SetClientSize(ConvertDialogToPixels(wxSize(kWidth, kHeight)));
    // The starting size becomes the minimum, so the window can grow but never shrinks below the
    // dialog-unit layout.
    SetMinSize(GetSize());

    m_banner = new wxStaticBitmap(this, ToWindowId(kBannerId), WizardBanner(kBannerDefault), wxPoint(0, 0));
    // Pinned to the top right corner; PlacePages moves it again on every resize.
    m_corner = new wxStaticBitmap(this, ToWindowId(kCornerId), WizardCornerArt(),
                                  wxPoint(GetClientSize().x - kCornerArtSize, 0));
    // Records which banner is shown, so ShowFrame reloads the bitmap only when the view asks for
    // another one.
    m_shownBanner = kBannerDefault;
    m_controls = CDialogControls::Build(this, WizardDialogTable());
    // The area only gives its rectangle to PlacePages.
    m_controls->Control(kPlaceId)->Hide();
    m_btnBack = static_cast<wxButton*>(Control(kBackId));
    m_btnNext = static_cast<wxButton*>(Control(kNextId));
    m_btnCancel = static_cast<wxButton*>(Control(kCancelId));
    // Both stay disabled until the first ShowFrame enables them as the view says.
    m_btnBack->Disable();
    m_btnNext->Disable();

    // MakePages creates m_frame, which ConnectRun (through PageOf) and the first ShowFrame both
    // use, so it must run first.
    MakePages(std::move(pages));
    ConnectRun();
    BindCommands();
    Bind(wxEVT_PAINT, &CBatchWizardDlg::OnPaint, this);
    // Pages are resized after every size change, and Skip lets the default size handling go on.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlacePages();
        event.Skip();
    });
    ShowFrame(m_frame->View());
    m_btnNext->SetFocus();
}

CBatchWizardDlg::~CBatchWizardDlg() = default;

// For each kind in walking order, the first maker of that kind builds the page, so m_pages[i]
// matches kinds[i], the list the WizardFrame gets, as long as every kind InWalkingOrder returns
// came from the makers. This is what lets PageOf turn IndexOf into a page.
void CBatchWizardDlg::MakePages(std::vector<WizardPageMaker> makers) {
    std::vector<WizardPageKind> kinds;
    for (const WizardPageMaker& maker : makers)
        kinds.push_back(maker.kind);
    kinds = InWalkingOrder(kinds);
    for (WizardPageKind kind : kinds) {
        for (const WizardPageMaker& maker : makers) {
            if (maker.kind != kind) continue;
            CWizardPage* page = maker.make(this);
            // Each page stays hidden and disabled until ShowFrame picks it.
            page->Hide();
            page->Enable(false);
            // The page's controls come before the frame's buttons when Tab walks the dialog.
            page->MoveBeforeInTabOrder(m_btnBack);
            m_pages.push_back(page);
            break;
        }
    }
    // Created only after all pages exist, with the same sorted kinds.
    m_frame = std::make_unique<WizardFrame>(kinds);
    PlacePages();
}

void CBatchWizardDlg::BindCommands() {
    m_btnNext->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNext(); });
    m_btnBack->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBack(); });
    // The Cancel button, and Escape, which presses it.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    // Enter never ends the wizard.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    // A close that can be vetoed goes through the frame's Cancel first; one that cannot be vetoed
    // always ends the wizard.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto() && !m_frame->Cancel(*this)) {
            event.Veto();
            return;
        }
        EndWizard();
    });
}

// All pages get the same rectangle and lie on top of each other; only the one ShowFrame picks is
// visible. The relayout must come first so the area's rectangle is current.
void CBatchWizardDlg::PlacePages() {
    m_controls->Relayout();
    const wxRect place = m_controls->Control(kPlaceId)->GetRect();
    for (CWizardPage* page : m_pages)
        page->SetSize(place);
    m_corner->Move(GetClientSize().x - kCornerArtSize, 0);
}

void CBatchWizardDlg::OnNext() {
    m_frame->Next(*this);
}

void CBatchWizardDlg::OnBack() {
    m_frame->Back(*this);
}

// The wizard ends only when the frame's Cancel returns true.
void CBatchWizardDlg::OnCancel() {
    if (m_frame->Cancel(*this)) EndWizard();
}

void CBatchWizardDlg::EndWizard() {
    // A wizard shown without a modal run (as in tests) only hides: keep the answer for it too.
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}

// Returns null when no page of that kind was made, so each typed getter below may return null.
CWizardPage* CBatchWizardDlg::PageOf(WizardPageKind kind) const {
    const int index = m_frame->IndexOf(kind);
    return index < 0 ? nullptr : Page(index);
}

// The cast relies on each maker of this kind building this class.
CTargetFormatPage* CBatchWizardDlg::TargetFormatPage() const {
    return static_cast<CTargetFormatPage*>(PageOf(WizardPageKind::TargetFormat));
}

CAddImagesPage* CBatchWizardDlg::ImageListPage() const {
    return static_cast<CAddImagesPage*>(PageOf(WizardPageKind::AddImages));
}

COutputFolderPage* CBatchWizardDlg::OutputFolderPage() const {
    return static_cast<COutputFolderPage*>(PageOf(WizardPageKind::OutputFolder));
}

CReadyPage* CBatchWizardDlg::ReadyPage() const {
    return static_cast<CReadyPage*>(PageOf(WizardPageKind::Ready));
}

CEncodePage* CBatchWizardDlg::EncodePage() const {
    return static_cast<CEncodePage*>(PageOf(WizardPageKind::Encode));
}

CResultsPage* CBatchWizardDlg::ResultsPage() const {
    return static_cast<CResultsPage*>(PageOf(WizardPageKind::Results));
}

// Each part is filled only when its page exists; otherwise the BatchJob keeps its defaults.
BatchJob CBatchWizardDlg::GatherJob() const {
    BatchJob job;
    if (CAddImagesPage* images = ImageListPage()) job.sources = images->Paths();
    if (CTargetFormatPage* target = TargetFormatPage()) job.target = target->Job();
    if (COutputFolderPage* folder = OutputFolderPage()) {
        job.useOutputFolder = folder->UseChosenFolder();
        job.outputFolder = folder->Folder();
        job.overwrite = folder->Overwrite();
    }
    return job;
}

// Both callbacks capture this and run later, so the job is gathered when the run asks for it and
// holds the user's latest choices.
void CBatchWizardDlg::ConnectRun() {
    if (CEncodePage* encode = EncodePage()) {
        encode->SetJobProvider([this] { return GatherJob(); });
        // The run's own Next, taken only while its page is still the current one.
        encode->SetRunCompleted([this, encode] {
            if (CurrentPage() == encode) OnNext();
        });
    }
    if (CResultsPage* results = ResultsPage()) {
        // Points into the encode page's own results, or null when there is no encode page.
        results->SetRecordsProvider([this]() -> const std::vector<CEncodeResult>* {
            CEncodePage* encode = EncodePage();
            return encode ? &encode->Results() : nullptr;
        });
    }
}

// The banner and the corner art are not in the control table, so they are matched by id first.
wxWindow* CBatchWizardDlg::Control(int id) const {
    if (id == kBannerId) return m_banner;
    if (id == kCornerId) return m_corner;
    return m_controls->Control(id);
}

// These three take a page index into m_pages and forward to that page.
bool CBatchWizardDlg::ValidatePage(int index) {
    return Page(index)->ValidatePage();
}

void CBatchWizardDlg::OnPageActivate(int index) {
    Page(index)->OnPageActivate();
}

bool CBatchWizardDlg::QueryCancel(int index) {
    return Page(index)->QueryCancel();
}

// The chosen page is shown and enabled, and every other page is hidden and disabled. The focus
// check comes last, because this hiding and disabling can leave the focus in a dead control.
void CBatchWizardDlg::ShowFrame(const WizardFrameView& view) {
    CWizardPage* current = Page(view.pageIndex);
    current->Show();
    current->Enable(true);
    for (CWizardPage* page : m_pages) {
        if (page == current) continue;
        page->Hide();
        page->Enable(false);
    }
    if (view.bannerId != m_shownBanner) {
        m_banner->SetBitmap(WizardBanner(view.bannerId));
        m_shownBanner = view.bannerId;
    }
    const wxString cancel = WizardStrings().Get(view.cancelStringId);
    // The label is set only when the text differs.
    if (m_btnCancel->GetLabel() != cancel) m_btnCancel->SetLabel(cancel);
    m_btnBack->Enable(view.backEnabled);
    m_btnNext->Enable(view.nextEnabled);
    KeepFocusUsable();
}

void CBatchWizardDlg::KeepFocusUsable() {
    // A control of a page just hidden, or a button just disabled, would keep the keyboard: its
    // keys, Escape among them, would go nowhere. The focus goes to the first button that works,
    // as a wizard's Next has it when a page opens.
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) != this) return; // another window has the keyboard
    // Walks up from the focused window to the dialog; any hidden or disabled window on the way
    // makes it unusable, e.g. an edit box on a page that was just hidden.
    bool usable = focus != nullptr;
    for (wxWindow* w = focus; usable && w && w != this; w = w->GetParent())
        usable = w->IsShown() && w->IsEnabled();
    if (usable) return;
    // Tried in the order Next, Back, Cancel; if none is enabled, the focus stays where it is.
    for (wxButton* button : {m_btnNext, m_btnBack, m_btnCancel}) {
        if (button->IsEnabled()) {
            button->SetFocus();
            return;
        }
    }
}

// Paints a white band kBandHeight high across the full client width; the dialog's full-repaint
// style makes it redraw when the width changes.
void CBatchWizardDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, GetClientSize().x, kBandHeight);
}

} // namespace qv
