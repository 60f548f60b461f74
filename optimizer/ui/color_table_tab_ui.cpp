#include "optimizer/color_table_tab_ui.h"

namespace qv {

CColorTableTab::CColorTableTab(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    Disable();
}

void CColorTableTab::SetColors(const RGBQUAD*, int) {}
void CColorTableTab::EnablePaletteButtons(bool) {}
void CColorTableTab::Reset() {}

} // namespace qv
