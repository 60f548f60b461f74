// QvWizard, the batch wizard: one running copy per user, one wizard dialog; the program ends when
// the dialog closes. It reads no settings and no command line and stores nothing.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ui/app_base.h"
#include "ui/single_instance.h"
#include "wizard/encode_worker_ui.h"
#include "wizard/wizard_frame_ui.h"

namespace qv {

class CBatchWizardApp : public CWinAppBase {
    bool StartUp() override {
        SetAppName("QvWizard");
        m_instanceManager = std::make_unique<CSingleInstance>("Velbrook Quorvane Batch Wizard");
        // A second start brings the running wizard to the front and ends without a window.
        if (m_instanceManager->AnotherRunsAndWasAsked()) {
            SetExitStatus(0);
            return false;
        }
        m_instanceManager->Listen();
        auto* dialog = new CBatchWizardDlg(nullptr);
        SetTopWindow(dialog);
        dialog->ShowModal();
        // The window has gone: a new start is a wizard of its own from now on, also while a
        // cancelled run still finishes the file in hand below.
        m_instanceManager.reset();
        // A cancelled run finishes the file in hand only when that fits in its time; otherwise
        // the program ends here and the worker with it. Its save leaves nothing under the output's
        // name, and nothing of the program needs its tidy end: it stores nothing.
        if (CEncodePage* page = dialog->EncodePage(); page && !page->WindDown()) {
            std::fflush(stdout);
            std::fflush(stderr);
            std::quick_exit(0);
        }
        dialog->Destroy();
        // The wizard has run: the program ends here, with status 0, whatever the dialog answered.
        SetExitStatus(0);
        return false;
    }

    std::unique_ptr<CSingleInstance> m_instanceManager;
};

} // namespace qv

wxIMPLEMENT_APP_NO_MAIN(qv::CBatchWizardApp);

int main(int argc, char** argv) {
    return qv::RunWindowProgram(argc, argv);
}
