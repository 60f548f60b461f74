/*
 * Empty placeholder page: it starts disabled and ignores its size and reset calls.
 */
#include "optimizer/image_size_tab_ui.h"

namespace qv {

CImageSizeTab::CImageSizeTab(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    Disable();
}

void CImageSizeTab::SetOriginalSize(int, int) {}
void CImageSizeTab::ResetFields() {}
void CImageSizeTab::Reset() {}

} // namespace qv
