#include "optimizer/color_table_tab_ui.h"

namespace qv {

CColorTableTab::CColorTableTab(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    Disable();
}

} // namespace qv
