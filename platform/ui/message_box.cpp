#include "ui/message_box.h"

#include <wx/msgdlg.h>

namespace qv {

long MessageBoxStyle(MessageButtons buttons, MessageIcon icon) {
    long style = 0;
    switch (buttons) {
    case MessageButtons::Ok:
        style = wxOK;
        break;
    case MessageButtons::OkCancel:
        style = wxOK | wxCANCEL;
        break;
    case MessageButtons::YesNo:
        style = wxYES_NO;
        break;
    case MessageButtons::YesNoCancel:
        style = wxYES_NO | wxCANCEL;
        break;
    }
    switch (icon) {
    case MessageIcon::None:
        style |= wxICON_NONE;
        break;
    case MessageIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    case MessageIcon::Warning:
        style |= wxICON_WARNING;
        break;
    case MessageIcon::Error:
        style |= wxICON_ERROR;
        break;
    case MessageIcon::Question:
        style |= wxICON_QUESTION;
        break;
    }
    return style;
}

wxMessageDialog* MakeMessageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                                MessageButtons buttons, MessageIcon icon) {
    return new wxMessageDialog(parent, text, caption, MessageBoxStyle(buttons, icon));
}

int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, MessageButtons buttons,
                   MessageIcon icon) {
    wxMessageDialog* box = MakeMessageBox(parent, text, caption, buttons, icon);
    const int answer = box->ShowModal();
    box->Destroy();
    return answer;
}

} // namespace qv
