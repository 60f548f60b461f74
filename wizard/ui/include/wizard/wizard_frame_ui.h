#pragma once

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/dialog_builder.h"
#include "wizard/batch_job.h"
#include "wizard/wizard_frame.h"

class wxButton;
class wxStaticBitmap;

namespace qv {

class CWizardPage;
class CTargetFormatPage;
class CAddImagesPage;
class COutputFolderPage;
class CReadyPage;
class CEncodePage;
class CResultsPage;

// How the wizard gets one of its pages: the page's kind and the call that makes it on the dialog.
struct WizardPageMaker {
    WizardPageKind kind;
    std::function<CWizardPage*(wxWindow* parent)> make;
};
// The pages the wizard is built with, in any order; the frame walks them in the wizard's page
// order. A page joins the wizard by adding its maker here.
std::vector<WizardPageMaker> DefaultWizardPages();

// The batch wizard's dialog: a banner strip, the page area and the buttons Back, Next and Cancel.
// It makes its pages once, shows one at a time and keeps the others' controls as they were. Enter
// never ends it; Cancel, Escape and the close box end it when the current page agrees.
class CBatchWizardDlg : public wxDialog, private WizardPageCalls {
public:
    static constexpr int kDialogId = 102;
    static constexpr int kBannerId = 1030, kCornerId = 1031, kPlaceId = 1003;
    static constexpr int kNextId = 1000, kBackId = 1001, kCancelId = 2;
    static constexpr int kBandHeight = 58; // the white band behind the banners, in pixels

    explicit CBatchWizardDlg(wxWindow* parent, std::vector<WizardPageMaker> pages = DefaultWizardPages());
    ~CBatchWizardDlg() override;

    // The frame's commands, as the buttons give them (Next also as the encoding run's own).
    void OnNext();
    void OnBack();
    void OnCancel();

    int GetPageIndex() const { return m_frame->PageIndex(); }
    int GetPageCount() const { return m_frame->PageCount(); }
    CWizardPage* Page(int index) const { return m_pages.at(size_t(index)); }
    CWizardPage* CurrentPage() const { return Page(GetPageIndex()); }
    // The page of this kind; null when the wizard was built without it.
    CWizardPage* PageOf(WizardPageKind kind) const;
    CTargetFormatPage* TargetFormatPage() const;
    CAddImagesPage* ImageListPage() const;
    COutputFolderPage* OutputFolderPage() const;
    CReadyPage* ReadyPage() const;
    CEncodePage* EncodePage() const;
    CResultsPage* ResultsPage() const;
    // The job of an encoding run as the pages hold it now.
    BatchJob GatherJob() const;

    const WizardFrameView& View() const { return m_frame->View(); }
    int ShownBannerId() const { return m_shownBanner; }
    wxButton* BackButton() const { return m_btnBack; }
    wxButton* NextButton() const { return m_btnNext; }
    wxButton* CancelButton() const { return m_btnCancel; }
    wxWindow* Control(int id) const;

private:
    bool ValidatePage(int index) override;
    void OnPageActivate(int index) override;
    bool QueryCancel(int index) override;
    void ShowFrame(const WizardFrameView& view) override;
    // Gives the keyboard to the first enabled of Next, Back and Cancel, unless it lies with a
    // control that can still take keys.
    void KeepFocusUsable();

    void MakePages(std::vector<WizardPageMaker> makers);
    void ConnectRun();
    void BindCommands();
    void PlacePages();
    void EndWizard();
    void OnPaint(wxPaintEvent& event);

    std::shared_ptr<CDialogControls> m_controls;
    std::unique_ptr<WizardFrame> m_frame;
    std::vector<CWizardPage*> m_pages; // children of the dialog, in walking order
    wxStaticBitmap* m_banner = nullptr;
    wxStaticBitmap* m_corner = nullptr;
    wxButton* m_btnBack = nullptr;
    wxButton* m_btnNext = nullptr;
    wxButton* m_btnCancel = nullptr;
    int m_shownBanner = 0;
};

} // namespace qv
