// A tiny window program that exists only to prove the rig that drives whole programs through their
// accessibility tree: every kind of control the rig reaches (label, text field, button, choice,
// notebook tabs, menu item) once, each with a visible text the tree can find it by.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ui/app_base.h"

// What GTK, GLib, the accessibility bridge, D-Bus and fontconfig keep for the life of the process is
// theirs, not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libatk-1.0.so\n"
           "leak:libatk-bridge-2.0.so\n"
           "leak:libatspi.so\n"
           "leak:libdbus-1.so\n";
}

namespace qv {
namespace {

class ProbeFrame : public wxFrame {
public:
    ProbeFrame()
        : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("Prüfstand"), wxDefaultPosition, wxSize(480, 320)) {
        auto* fileMenu = new wxMenu;
        fileMenu->Append(wxID_EXIT, wxString::FromUTF8("&Beenden"));
        auto* menuBar = new wxMenuBar;
        menuBar->Append(fileMenu, wxString::FromUTF8("&Datei"));
        SetMenuBar(menuBar);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { Close(); }, wxID_EXIT);

        auto* panel = new wxPanel(this);
        m_shown = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("Noch nichts"));
        m_field = new wxTextCtrl(panel, wxID_ANY);
        auto* copy = new wxButton(panel, wxID_ANY, wxString::FromUTF8("Übernehmen"));
        copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_shown->SetLabelText(m_field->GetValue()); });

        const wxString formats[] = {"PNG", "JPEG", "GIF"};
        m_choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, formats);
        m_choice->SetSelection(0);
        m_chosen = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8("Format: PNG"));
        m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            m_chosen->SetLabelText(wxString::FromUTF8("Format: ") + m_choice->GetStringSelection());
        });

        auto* tabs = new wxNotebook(panel, wxID_ANY);
        auto* first = new wxPanel(tabs);
        new wxStaticText(first, wxID_ANY, wxString::FromUTF8("Inhalt der ersten Seite"), wxPoint(8, 8));
        auto* second = new wxPanel(tabs);
        new wxStaticText(second, wxID_ANY, wxString::FromUTF8("Inhalt der zweiten Seite"), wxPoint(8, 8));
        tabs->AddPage(first, wxString::FromUTF8("Erste"), true);
        tabs->AddPage(second, wxString::FromUTF8("Zweite"));

        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_field, 1, wxRIGHT, 8);
        row->Add(copy);
        auto* choiceRow = new wxBoxSizer(wxHORIZONTAL);
        choiceRow->Add(m_choice, 0, wxRIGHT, 8);
        choiceRow->Add(m_chosen, 0, wxALIGN_CENTER_VERTICAL);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(m_shown, 0, wxALL, 8);
        column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        column->Add(choiceRow, 0, wxALL, 8);
        column->Add(tabs, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
        panel->SetSizer(column);
    }

private:
    wxStaticText* m_shown;
    wxTextCtrl* m_field;
    wxChoice* m_choice;
    wxStaticText* m_chosen;
};

// Started and ended as the suite's programs are.
class ProbeApp : public CWinAppBase {
    bool StartUp() override {
        (new ProbeFrame)->Show();
        return true;
    }
};

} // namespace
} // namespace qv

wxIMPLEMENT_APP_NO_MAIN(qv::ProbeApp);

int main(int argc, char** argv) {
    return qv::RunWindowProgram(argc, argv);
}
