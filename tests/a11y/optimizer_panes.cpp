// The optimizer's two panes for the file named on the command line, without the main frame: the
// road of one request (load, choose, Apply, read the sizes) driven whole before the frame exists.
// A tool of the tests; not installed. It keeps no settings.
#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>

#include "optimizer/color_table_ui.h"
#include "optimizer/document.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/image_size_ui.h"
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

// The two panes side by side showing one document, as the workspace holds them; the modified mark
// goes to the title.
class CPanesFrame : public wxFrame, private ImagePaneSink {
public:
    CPanesFrame()
        : wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(kTitle), wxDefaultPosition, wxSize(900, 640)) {
        m_imagePane = new CImagePaneWnd(this, 100, m_document.Image());
        m_settingsPane = new CSettingsPaneWnd(this, m_document);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_imagePane, 1, wxEXPAND);
        row->Add(m_settingsPane, 0, wxEXPAND);
        m_settingsPane->SetMinSize(wxSize(m_settingsPane->GetDialogWidth(), -1));
        SetSizer(row);
        m_document.SetViewSink(m_imagePane);
        m_imagePane->SetOuterSink(this);
        m_document.SetChangeListener([this] {
            m_settingsPane->Dialog().ImageSizeTab()->Mirror();
            m_settingsPane->Dialog().ColorTableTab()->Mirror();
        });
    }
    ~CPanesFrame() override {
        m_document.SetChangeListener(nullptr);
        m_document.SetViewSink(nullptr);
        m_imagePane->SetOuterSink(nullptr);
        DestroyChildren(); // they show the document, which goes with this frame's members
    }

    // Loads the file; a failure is told in a box once the window shows, and the panes stay usable.
    void Open(const std::string& path) {
        const LoadOutcome outcome = m_document.Image().Load(path);
        if (!outcome.ok()) {
            const wxString message = wxString::FromUTF8(outcome.message);
            CallAfter([this, message] {
                ShowMessageBox(this, message, wxString::FromUTF8(kTitle), MessageButtons::Ok,
                               MessageIcon::Warning);
            });
            return;
        }
        m_settingsPane->Dialog().SetDataSize(m_document.Image().WorkingDataSize());
        SetTitle(wxString::FromUTF8(std::string(kTitle) + " - [" + path.substr(path.rfind('/') + 1) + "]"));
    }

private:
    void MarkModified() override {
        const wxString title = GetTitle();
        if (!title.Contains(" *") && title.EndsWith("]")) SetTitle(title.Left(title.length() - 1) + " *]");
    }

    OptimizerDocument m_document;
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

int main(int argc, char** argv) {
    return qv::RunWindowProgram(argc, argv);
}
