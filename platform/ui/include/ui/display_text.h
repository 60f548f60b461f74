#pragma once

#include <wx/string.h>

#include <string>

#include "ui/display_text_model.h"

namespace qv {

// A text that may carry file names, for a control: bytes that are no UTF-8 read as U+FFFD
// (wxString::FromUTF8 would give an empty text for the whole).
inline wxString DisplayText(const std::string& bytes) {
    return wxString::FromUTF8(ValidUtf8(bytes));
}

} // namespace qv
