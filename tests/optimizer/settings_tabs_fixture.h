#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <string>
#include <vector>

#include "optimizer/color_table_ui.h"
#include "optimizer/document.h"
#include "optimizer/image_pane_ui.h"
#include "optimizer/image_size_ui.h"
#include "optimizer/settings_pane_ui.h"
#include "optimizer_fixtures.h"
#include "support/gui/event_loop.h"
#include "support/test_images.h"

// The image pane and the settings pane side by side, showing one document as the workspace shows
// it: the document's palette changes and steps are mirrored into the tabs. Messages the tabs would
// show in a box are collected.
namespace qvopt_test {

class SettingsTabsGuiTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_frame = new wxFrame(nullptr, wxID_ANY, "QvMain", wxDefaultPosition, wxSize(900, 800));
        m_pane = new qv::CImagePaneWnd(m_frame, wxID_ANY, m_document.Image());
        m_pane->SetSize(0, 0, 400, 400);
        m_settingsPane = new qv::CSettingsPaneWnd(m_frame, m_document);
        m_settingsPane->SetPosition(wxPoint(420, 0));
        m_document.SetViewSink(m_pane);
        m_document.SetChangeListener([this] {
            sizeTab().Mirror();
            colorTab().Mirror();
        });
        colorTab().SetMessageShower([this](const wxString& text) { m_messages.push_back(text); });
        sizeTab().SetMessageShower([this](const wxString& text) { m_messages.push_back(text); });
        m_frame->Show();
    }
    void TearDown() override {
        m_document.SetChangeListener(nullptr);
        m_document.SetViewSink(nullptr);
        m_frame->Destroy();
        qvtest::Yield();
        qvtest::RemoveTree(m_folder);
    }
    qv::CSettingsDlg& dlg() { return m_settingsPane->Dialog(); }
    qv::CColorTableTab& colorTab() { return *dlg().ColorTableTab(); }
    qv::CImageSizeTab& sizeTab() { return *dlg().ImageSizeTab(); }
    qv::ImagePane& image() { return m_document.Image(); }

    // Opens a picture as the workspace does: the document loads and shows it (no first apply),
    // the tabs are enabled.
    void Open(int w, int h, Rgb (*color)(int, int)) {
        const std::string path = WritePpm(m_folder, "picture.ppm", w, h, color);
        ASSERT_TRUE(m_document.LoadImage(path).ok());
        m_document.ShowLoadedImage(false);
        sizeTab().Enable();
        colorTab().Enable();
    }
    void Press(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        wxTheApp->ProcessPendingEvents(); // what the press left for after its answer
    }
    // The colours of the optimized image, as a set of packed RGB values.
    std::vector<uint32_t> OptimizedColors() {
        std::vector<uint32_t> colors;
        const CxImage& o = image().OptimizedImage();
        for (int y = 0; y < o.Height(); ++y)
            for (int x = 0; x < o.Width(); ++x) {
                const RGBQUAD c = o.PixelColourAt(x, y);
                colors.push_back(uint32_t(c.rgbRed) << 16 | uint32_t(c.rgbGreen) << 8 | c.rgbBlue);
            }
        return colors;
    }

    std::string m_folder;
    qv::OptimizerDocument m_document;
    wxFrame* m_frame = nullptr;
    qv::CImagePaneWnd* m_pane = nullptr;
    qv::CSettingsPaneWnd* m_settingsPane = nullptr;
    std::vector<wxString> m_messages;
};

} // namespace qvopt_test
