#pragma once

#include <wx/string.h>

class wxWindow;
class wxMessageDialog;

namespace qv {

// The icon a message box shows. A box whose text names none shows none: wx would otherwise pick
// one from the buttons.
enum class MessageIcon { None, Information, Warning, Error, Question };

// The buttons of a message box, and the answers it gives back (wxID_OK, wxID_CANCEL, wxID_YES,
// wxID_NO).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The wx style of a box with these buttons and exactly this icon.
long MessageBoxStyle(MessageButtons buttons, MessageIcon icon);

// A message box with the given text, caption, buttons and icon; `parent` may be null (a box
// without owner). Its buttons read the German answers of answer_texts.h. The caller shows it;
// tests read it without showing it.
wxMessageDialog* MakeMessageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                                MessageButtons buttons, MessageIcon icon);

// Gives the buttons that wx made for the standard answers of a dialog (wxID_OK, wxID_CANCEL,
// wxID_YES, wxID_NO, its own or its children's) the German captions: wx gives them its own,
// English ones.
void UseGermanAnswers(wxWindow* dialog);

// Shows such a box modally and returns the button pressed as a wx id.
int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption,
                   MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::None);

} // namespace qv
