/*
 * Walks a wizard through its pages in order. The frame holds the page list, the current index and
 * a view with the banner, the cancel text and the button states. On Next it asks the pages object
 * to validate the current page first; on Next and Back it then has the pages object show the view
 * and activate the new page. The encode page turns both buttons off, and Back steps over it.
 */
#include "wizard/wizard_frame.h"

#include <algorithm>
#include <stdexcept>

namespace qv {

const std::vector<WizardPageSlot>& WizardPageOrder() {
    // WizardPageSlotOf indexes this list by the kind's value, so the entries must stay in the
    // enum's order. at throws for a kind past the end.
    static const std::vector<WizardPageSlot> order = {
        {WizardPageKind::Welcome, 106, 135},      {WizardPageKind::AddImages, 108, 136},
        {WizardPageKind::TargetFormat, 109, 138}, {WizardPageKind::OutputFolder, 113, 142},
        {WizardPageKind::Ready, 110, 139},        {WizardPageKind::Encode, 111, 140},
        {WizardPageKind::Results, 112, 141},
    };
    return order;
}

const WizardPageSlot& WizardPageSlotOf(WizardPageKind kind) {
    return WizardPageOrder().at(size_t(kind));
}

std::vector<WizardPageKind> InWalkingOrder(std::vector<WizardPageKind> pages) {
    // Sorting by the kind's value gives the walking order, and the duplicates removed after it
    // leave each page once.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

WizardFrame::WizardFrame(std::vector<WizardPageKind> pages) : m_pages(std::move(pages)) {
    // ShowPage reads m_pages[m_index], so an empty list has to be refused here.
    if (m_pages.empty()) throw std::invalid_argument("a wizard needs at least one page");
    ShowPage(0);
    m_view.backEnabled = false;
    m_view.nextEnabled = PageCount() > 1;
}

int WizardFrame::IndexOf(WizardPageKind kind) const {
    const auto found = std::find(m_pages.begin(), m_pages.end(), kind);
    return found == m_pages.end() ? -1 : int(found - m_pages.begin());
}

bool WizardFrame::IsEncodePage(int index) const {
    return m_pages[size_t(index)] == WizardPageKind::Encode;
}

void WizardFrame::ShowPage(int index) {
    // An index out of range keeps the current page but still refreshes the view from it.
    if (index >= 0 && index < PageCount()) m_index = index;
    const WizardPageKind kind = m_pages[size_t(m_index)];
    m_view.pageIndex = m_index;
    m_view.bannerId = WizardPageSlotOf(kind).bannerId;
    m_view.cancelStringId = kind == WizardPageKind::Results ? kStringFinish : kStringCancel;
}

void WizardFrame::SetButtons() {
    m_view.backEnabled = m_index > 0;
    m_view.nextEnabled = m_index < PageCount() - 1;
}

bool WizardFrame::Next(WizardPageCalls& pages) {
    // A page that does not validate keeps the wizard where it is, with nothing shown or activated.
    if (!pages.ValidatePage(m_index)) return false;
    ShowPage(m_index + 1);
    if (IsEncodePage(m_index)) {
        m_view.backEnabled = false;
        m_view.nextEnabled = false;
    } else {
        SetButtons();
    }
    pages.ShowFrame(m_view);
    pages.OnPageActivate(m_index);
    return true;
}

void WizardFrame::Back(WizardPageCalls& pages) {
    ShowPage(m_index - 1);
    // Landing on the encode page, for instance from the results page, moves back once more to the
    // page before it.
    if (IsEncodePage(m_index)) ShowPage(m_index - 2);
    SetButtons();
    pages.ShowFrame(m_view);
    pages.OnPageActivate(m_index);
}

bool WizardFrame::Cancel(WizardPageCalls& pages) const {
    // The current page alone decides whether the wizard may close.
    return pages.QueryCancel(m_index);
}

} // namespace qv
