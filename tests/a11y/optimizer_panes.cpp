// The optimizer's two panes for the file named on the command line, without the main frame: the
// road of one request (load, choose, Apply, read the sizes) driven whole before the frame exists.
// A tool of the tests; not installed. It keeps no settings.
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>

#include "optimizer/image_pane_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "ui/app_base.h"
#include "ui/message_box.h"

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
           "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libatk-1.0.so\nleak:libatk-bridge-2.0.so\n"
           "leak:libatspi.so\nleak:libdbus-1.so\n";
}

namespace qv {
namespace {

const char kTitle[] = "Quorvane Bildprüfung";

// The two panes side by side, as the workspace will hold them; what the image pane asks of the
// panes around it goes to the settings pane and the title.
class CPanesFrame : public wxFrame, private ImagePaneSink {
public:
    CPanesFrame()
        : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kTitle), wxDefaultPosition, wxSize(900, 640)) {
        m_imagePane = new CImagePaneWnd(this, 100);
        m_settingsPane = new CSettingsPaneWnd(this);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_imagePane, 1, wxEXPAND);
        row->Add(m_settingsPane, 0, wxEXPAND);
        m_settingsPane->SetMinSize(wxSize(m_settingsPane->GetDialogWidth(), -1));
        SetSizer(row);
        m_imagePane->SetOuterSink(this);
        m_settingsPane->Dialog().SetImagePane(&m_imagePane->Model());
    }
    ~CPanesFrame() override { m_imagePane->SetOuterSink(nullptr); }

    // Loads the file; a failure is told in a box once the window shows, and the panes stay usable.
    void Open(const std::string& path) {
        const LoadOutcome outcome = m_imagePane->Load(path);
        if (!outcome.ok()) {
            const wxString message = wxString::FromUTF8(outcome.message);
            CallAfter([this, message] {
                ShowMessageBox(this, message, wxString::FromUTF8(kTitle), MessageButtons::Ok, MessageIcon::Warning);
            });
            return;
        }
        m_settingsPane->Dialog().SetDataSize(m_imagePane->Model().WorkingDataSize());
        SetTitle(wxString::FromUTF8(std::string(kTitle) + " - [" + path.substr(path.rfind('/') + 1) + "]"));
    }

private:
    void ApplySettings(bool markModified) override { m_settingsPane->Dialog().Apply(markModified); }
    void MarkModified() override {
        const wxString title = GetTitle();
        if (!title.Contains(" *") && title.EndsWith("]")) SetTitle(title.Left(title.length() - 1) + " *]");
    }

    CImagePaneWnd* m_imagePane = nullptr;
    CSettingsPaneWnd* m_settingsPane = nullptr;
};

class CPanesApp : public CWinAppBase {
    bool StartUp() override {
        if (argc != 2) {
            wxFputs("Aufruf: optimizer_panes BILDDATEI\n", stderr);
            return false;
        }
        auto* frame = new CPanesFrame;
        frame->Open(std::string(argv[1].utf8_str()));
        frame->Show();
        return true;
    }
};

} // namespace
} // namespace qv

wxIMPLEMENT_APP_NO_MAIN(qv::CPanesApp);

int main(int argc, char** argv) { return qv::RunWindowProgram(argc, argv); }
