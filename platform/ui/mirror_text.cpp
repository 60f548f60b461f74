/*
 * Converts a model's UTF-8 text and writes it into a field or label only when it differs from what
 * the control already shows.
 */
#include "ui/mirror_text.h"

#include <wx/stattext.h>
#include <wx/textentry.h>

namespace qv {

void SetTextIfChanged(wxTextEntry* field, const std::string& text) {
    const wxString value = wxString::FromUTF8(text);
    // ChangeValue, unlike SetValue, sends no text-changed event.
    if (field->GetValue() != value) field->ChangeValue(value);
}

void SetLabelIfChanged(wxStaticText* label, const std::string& text) {
    const wxString value = wxString::FromUTF8(text);
    // The label-text calls bypass mnemonic handling, so an `&` is compared and shown literally.
    if (label->GetLabelText() != value) label->SetLabelText(value);
}

} // namespace qv
