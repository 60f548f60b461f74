#pragma once

#include <wx/statusbr.h>

namespace qv {

// The frame's status bar as a reader finds it: a status bar whose name is the text of its first
// field, kept in step with what it shows (wx draws its fields itself, out of the accessibility
// tree's reach).
class CStatusBar : public wxStatusBar {
public:
    CStatusBar(wxWindow* parent, wxWindowID id, long style);

protected:
    void DoUpdateStatusText(int number) override;
};

} // namespace qv
