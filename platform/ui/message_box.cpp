/*
 * Builds wx message dialogs from the program's button sets and icons, with the program's own
 * answer captions. MessageBoxStyle turns the two enums into wx style bits, MakeMessageBox creates
 * the dialog and relabels its buttons from the answer texts, and ShowMessageBox shows it modally
 * and then destroys it. UseGermanAnswers relabels the stock buttons of a dialog that is already
 * built.
 */
#include "ui/message_box.h"

#include <wx/button.h>
#include <wx/msgdlg.h>

#include "ui/answer_texts.h"

namespace qv {

long MessageBoxStyle(MessageButtons buttons, MessageIcon icon) {
    // A buttons value outside the four cases leaves no button bits in the style.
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

namespace {

wxString U(const char* text) {
    return wxString::FromUTF8(text);
}

} // namespace

// The caller owns the returned dialog and must destroy it, as ShowMessageBox does.
wxMessageDialog* MakeMessageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                                MessageButtons buttons, MessageIcon icon) {
    auto* box = new wxMessageDialog(parent, text, caption, MessageBoxStyle(buttons, icon));
    switch (buttons) {
    case MessageButtons::Ok:
        box->SetOKLabel(U(kAnswerOk));
        break;
    case MessageButtons::OkCancel:
        box->SetOKCancelLabels(U(kAnswerOk), U(kAnswerCancel));
        break;
    case MessageButtons::YesNo:
        box->SetYesNoLabels(U(kAnswerYes), U(kAnswerNo));
        break;
    case MessageButtons::YesNoCancel:
        box->SetYesNoCancelLabels(U(kAnswerYes), U(kAnswerNo), U(kAnswerCancel));
        break;
    }
    return box;
}

// Walks the whole child tree depth-first and does nothing for a null dialog. Only buttons with the
// stock ids OK, Cancel, Yes and No get new captions; every other button keeps its own.
void UseGermanAnswers(wxWindow* dialog) {
    if (!dialog) return;
    for (wxWindow* child : dialog->GetChildren()) {
        // A nested top-level window is a dialog of its own, so it and its children are skipped.
        if (child->IsTopLevel()) continue;
        if (auto* button = dynamic_cast<wxButton*>(child)) {
            const char* caption = nullptr;
            switch (button->GetId()) {
            case wxID_OK:
                caption = kAnswerOk;
                break;
            case wxID_CANCEL:
                caption = kAnswerCancel;
                break;
            case wxID_YES:
                caption = kAnswerYes;
                break;
            case wxID_NO:
                caption = kAnswerNo;
                break;
            default:
                break;
            }
            if (caption) button->SetLabel(U(caption));
        }
        // Buttons usually sit inside panels, so every child is searched in turn, buttons included.
        UseGermanAnswers(child);
    }
}

int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, MessageButtons buttons,
                   MessageIcon icon) {
    wxMessageDialog* box = MakeMessageBox(parent, text, caption, buttons, icon);
    // The answer is a wx id such as wxID_YES or wxID_CANCEL.
    const int answer = box->ShowModal();
    // Destroy is used rather than delete, as wx asks for top-level windows.
    box->Destroy();
    return answer;
}

} // namespace qv
