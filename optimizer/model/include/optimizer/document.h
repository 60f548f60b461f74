#pragma once

#include <functional>
#include <string>

#include "optimizer/color_table.h"
#include "optimizer/image_pane.h"
#include "optimizer/image_size.h"
#include "optimizer/settings_pane.h"
#include "optimizer/workspace.h"
#include "system/profile_store.h"

// The optimizer's open picture and everything about it, which the program has one of: the image
// pane's images, the settings and their Apply, the colour table and the image size. This owner
// wires them to each other, so that an Apply, a resize or a palette load runs through the models
// alone; the windows show the models and pass the user's changes in.
namespace qv {

class OptimizerDocument : public WorkspaceDocument, private ImagePaneSink {
public:
    OptimizerDocument();
    OptimizerDocument(const OptimizerDocument&) = delete;
    OptimizerDocument& operator=(const OptimizerDocument&) = delete;

    // Hears what the image pane shows, selects, measures and marks, and every palette change
    // (none: nobody).
    void SetViewSink(ImagePaneSink* sink) { m_view = sink; }
    // Called after a step that changed the image size, the colour table or the controls' switch
    // (none: nobody).
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }

    ImagePane& Image() { return m_image; }
    const ImagePane& Image() const { return m_image; }
    SettingsPane& Settings() { return m_settings; }
    const SettingsPane& Settings() const { return m_settings; }
    ColorTable& Colors() { return m_colors; }
    ImageSize& Size() { return m_size; }

    void LoadSettings(const ProfileStore& profile) { m_settings.LoadSettings(profile); }
    bool SaveSettings(ProfileStore& profile) const { return m_settings.SaveSettings(profile); }

    // Every control of both panes on or off (the settings containers and their tabs stay usable):
    // the models' parts of it; the windows follow ControlsEnabled.
    void EnableControls(bool enable);
    bool ControlsEnabled() const { return m_controlsEnabled; }

    // The image-size tab's "Anwenden": the working image at the size its fields ask for, optimized
    // again. A refused size changes nothing; false then, with the reason in `message`.
    bool ApplySize(std::string& message);

    // WorkspaceDocument: the steps of Open, Save as and Close.
    bool OptimizedCopyModified() const override;
    void ClearImage(bool keepTab) override;
    LoadOutcome LoadImage(const std::string& path) override;
    void ShowLoadedImage(bool apply) override;
    std::string AppliedExtension() const override { return m_settings.GetExtension(); }
    int AppliedFormatType() const override { return m_settings.GetFormatType(); }
    bool SaveOptimized(const std::string& path, int format, std::string& error) override;
    // The workspace's long steps and the image pane's, to the view sink: the one road of the wait
    // cursor to the windows.
    void Busy(bool busy) override;

private:
    // ImagePaneSink: the palette and the Apply after a resize stay among the models; the rest
    // goes to the view sink.
    void PaletteChanged(const RGBQUAD* table, int count, bool paletteTarget) override;
    void ApplySettings(bool markModified) override;
    void MarkModified() override;
    void SelectTab(ImageTab tab) override;
    void ShowImage(const CxImage* image) override;
    void Encoded(const uint8_t* bytes, size_t length, int format) override;

    void Changed();

    ImagePaneSink* m_view = nullptr;
    std::function<void()> m_listener;
    ImagePane m_image;
    SettingsPane m_settings;
    ColorTable m_colors;
    ImageSize m_size;
    bool m_controlsEnabled = true;
};

} // namespace qv
