#pragma once

#include <memory>

#include "optimizer/splash_picture_ui.h"
#include "ui/app_base.h"

#include <wx/weakref.h>

namespace qv {

class CSingleInstance;

// The optimizer program: one running copy per user, its profile, the display-depth check, the
// splash picture and the main window. It reads no command line.
class CQvMainApp : public CWinAppBase {
public:
    CQvMainApp();
    ~CQvMainApp() override;

private:
    bool StartUp() override;
    void ShutDown() override;

    std::unique_ptr<CSingleInstance> m_instanceManager;
    // The splash while it shows; it closes itself.
    wxWeakRef<CSplashWnd> m_splashWnd;
};

} // namespace qv
