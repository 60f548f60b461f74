#pragma once

#include <cstddef>
#include <vector>

#include "wizard/wizard_texts.h"

// The batch wizard's page frame without any window: the seven pages in their order, which page is
// current, what Next, Back and Cancel do, and what the frame's banner and buttons show for the
// current page. The windows only carry it out (wizard_frame_ui.h).
namespace qv {

// The pages of the wizard, in the order the frame creates and walks them.
enum class WizardPageKind { Welcome, AddImages, TargetFormat, OutputFolder, Ready, Encode, Results };
constexpr int kWizardPageKinds = 7;

// What each page is: its dialog number (also its window id in the frame) and the banner the frame
// shows while it is current.
struct WizardPageSlot {
    WizardPageKind kind;
    int dialogId;
    int bannerId;
};
const WizardPageSlot& WizardPageSlotOf(WizardPageKind kind);
// All seven in walking order: welcome, images, target format, output folder, ready, encoding,
// results.
const std::vector<WizardPageSlot>& WizardPageOrder();

// The kinds of `pages` kept in walking order (a later page's kind always sorts after an earlier
// one's), each once: the frame's page table when not every page is built.
std::vector<WizardPageKind> InWalkingOrder(std::vector<WizardPageKind> pages);

constexpr int kBannerDefault = 135;

// What the frame's controls show for the current page.
struct WizardFrameView {
    int pageIndex = 0;
    bool backEnabled = false;
    bool nextEnabled = false;
    int bannerId = kBannerDefault;
    int cancelStringId = kStringCancel;
    bool operator==(const WizardFrameView& o) const {
        return pageIndex == o.pageIndex && backEnabled == o.backEnabled && nextEnabled == o.nextEnabled &&
               bannerId == o.bannerId && cancelStringId == o.cancelStringId;
    }
};

// What the frame asks of its pages, by their index in the frame's table.
class WizardPageCalls {
public:
    virtual ~WizardPageCalls() = default;
    // May the user leave this page forward? The page tells the user why not.
    virtual bool ValidatePage(int index) = 0;
    // The page has just become current; the frame already shows it.
    virtual void OnPageActivate(int index) = 0;
    // May the wizard close now?
    virtual bool QueryCancel(int index) = 0;
    // The current page or the frame's controls changed: show `view`.
    virtual void ShowFrame(const WizardFrameView& view) = 0;
};

// Which page is current and where Next and Back lead. The encoding page is passed over going
// back: from the results page Back leads to the page before the ready page (the output folder),
// so that a further run passes the ready page again.
class WizardFrame {
public:
    // `pages`: the kinds of the frame's pages, in walking order. The first page is current.
    explicit WizardFrame(std::vector<WizardPageKind> pages);

    int PageIndex() const { return m_index; }
    int PageCount() const { return int(m_pages.size()); }
    WizardPageKind PageKind(int index) const { return m_pages.at(size_t(index)); }
    // The index of the page of this kind; -1 when the frame has none.
    int IndexOf(WizardPageKind kind) const;

    // What the frame shows now. Before the first Next or Back: Back disabled, Next enabled when
    // there is a page after the first.
    const WizardFrameView& View() const { return m_view; }

    // Makes the page at `index` current; any other index keeps the current page. Sets the banner
    // and the Cancel text for the current page; the buttons stay as they were.
    void ShowPage(int index);

    // Next (also the encoding run's own Next at its end): when the current page agrees, the next
    // page becomes current, the buttons follow and that page is told it is current. False when
    // the page refused; nothing changed then.
    bool Next(WizardPageCalls& pages);
    // Back: the page before becomes current (passing over the encoding and ready pages), the
    // buttons follow and that page is told it is current.
    void Back(WizardPageCalls& pages);
    // Cancel, Escape or the close box: true when the wizard may close.
    bool Cancel(WizardPageCalls& pages) const;

private:
    bool IsEncodePage(int index) const;
    void SetButtons();

    std::vector<WizardPageKind> m_pages;
    int m_index = 0;
    WizardFrameView m_view;
};

} // namespace qv
