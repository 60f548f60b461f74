#pragma once

#include <string>

class wxStaticText;
class wxTextEntry;

namespace qv {

// A model's text (UTF-8) written into a control only where the control shows another: no event,
// no flicker, and the caret and selection of a field the user works in stay where they are.
void SetTextIfChanged(wxTextEntry* field, const std::string& text);
// The same for a label; `&` is shown as it is.
void SetLabelIfChanged(wxStaticText* label, const std::string& text);

} // namespace qv
