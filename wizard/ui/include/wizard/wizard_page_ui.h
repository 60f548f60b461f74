#pragma once

#include <wx/panel.h>

#include <memory>

#include "ui/dialog_builder.h"

namespace qv {

// One page of the batch wizard: a child area of the wizard's dialog, 331 × 157 dialog units, that
// starts disabled and lets Tab move between its controls and the frame's buttons. The frame asks
// it three things; a page overrides what it decides.
class CWizardPage : public wxPanel {
public:
    // Makes the page on `parent` (the wizard dialog) with its dialog number as window id and, when
    // `table` is not empty, its controls from that table.
    CWizardPage(wxWindow* parent, int dialogId, const std::vector<ControlSpec>& table = {});

    // May the user leave this page with Next? A page that refuses tells the user why.
    virtual bool ValidatePage() { return true; }
    // The page has just become the current page.
    virtual void OnPageActivate() = 0;
    // May the wizard close now?
    virtual bool QueryCancel() { return true; }

    // A page is a Tab stop while it holds a control that takes keys, whether or not it is the
    // current page now: see HoldsTabStops.
    bool AcceptsFocusFromKeyboard() const override;

    int DialogId() const { return m_dialogId; }
    // The control of the page's table with this id; null when it has none.
    wxWindow* Control(int id) const { return m_controls ? m_controls->Control(id) : nullptr; }

protected:
    const std::shared_ptr<CDialogControls>& Controls() const { return m_controls; }

private:
    int m_dialogId;
    std::shared_ptr<CDialogControls> m_controls;
};

// Whether `window` holds a control that Tab can reach at some time, hidden or disabled as it may be
// now. wx makes GTK's Tab chain of a window from its children's answers at the moment the chain is
// made, and a disabled or hidden area answers "no": made while a page is disabled (every page but the
// current one is), the chain would leave out the page's inner areas for good. GTK itself passes over
// what is hidden or disabled when Tab is pressed, so an area answers from what it holds.
bool HoldsTabStops(const wxWindow* window);

// Lays `window` over the place of control `placeId` of `controls` (a hidden control that only
// marks the place) now and whenever `parent` is resized, so that it grows with the place.
void KeepOnPlace(wxWindow* parent, const std::shared_ptr<CDialogControls>& controls, int placeId,
                 wxWindow* window);

} // namespace qv
