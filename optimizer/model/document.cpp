/*
 * Owns the image, settings, size and color-table panes, wires them to one another and serves as
 * the image pane's sink, forwarding its calls to the view when one is set and telling the listener
 * after state changes. Loading takes two steps: LoadImage reads the file, then ShowLoadedImage
 * enables the controls, fills the size fields from the loaded picture and may run the settings'
 * Apply.
 */
#include "optimizer/document.h"

namespace qv {

// The image pane gets the document itself as its sink, so its palette, tab, busy and encoding
// calls come back through the methods below.
OptimizerDocument::OptimizerDocument() : m_image(this) {
    m_settings.SetImagePane(&m_image);
    m_colors.Connect(&m_image, &m_settings);
}

void OptimizerDocument::Changed() {
    if (m_listener) m_listener();
}

void OptimizerDocument::EnableControls(bool enable) {
    m_controlsEnabled = enable;
    m_settings.SetControlsEnabled(enable);
    m_colors.EnableButtons(enable);
    m_size.ResetFields();
    Changed();
}

bool OptimizerDocument::ApplySize(std::string& message) {
    const ResampleResult result =
        m_image.ResampleWorking(m_size.RequestedWidth(), m_size.RequestedHeight(), m_size.Smooth());
    // done is false only when the requested size is refused; a resample the kit refuses still
    // counts as done.
    if (!result.done) {
        message = m_image.LastError();
        return false;
    }
    message.clear();
    m_settings.SetDataSize(result.dataSize);
    m_size.Applied();
    return true;
}

bool OptimizerDocument::OptimizedCopyModified() const {
    const CxImage* shown = m_image.ShownImage();
    return shown && shown->HasPixels() && m_image.IsModified();
}

void OptimizerDocument::ClearImage(bool keepTab) {
    m_image.Clear(keepTab);
    m_settings.ResetResults();
    m_size.Reset();
    m_colors.Reset();
    Changed();
}

LoadOutcome OptimizerDocument::LoadImage(const std::string& path) {
    return m_image.Load(path);
}

void OptimizerDocument::ShowLoadedImage(bool apply) {
    // EnableControls resets the size fields from the old size first; SetOriginalSize then fills
    // them from the new picture.
    EnableControls(true);
    const CxImage& loaded = m_image.LoadedImage();
    m_settings.SetDataSize(loaded.GetDibSize());
    m_size.SetOriginalSize(uint32_t(loaded.Width()), uint32_t(loaded.Height()));
    Changed();
    if (apply) m_settings.Apply(false);
}

bool OptimizerDocument::SaveOptimized(const std::string& path, int format, std::string& error) {
    if (m_image.SaveOptimized(path, format)) return true;
    error = m_image.LastError();
    return false;
}

void OptimizerDocument::PaletteChanged(const RGBQUAD* table, int count, bool paletteTarget) {
    m_colors.PaletteChanged(table, count, paletteTarget);
    if (m_view) m_view->PaletteChanged(table, count, paletteTarget);
    Changed();
}

void OptimizerDocument::ApplySettings(bool markModified) {
    m_settings.Apply(markModified);
}

void OptimizerDocument::MarkModified() {
    if (m_view) m_view->MarkModified();
}

void OptimizerDocument::SelectTab(ImageTab tab) {
    if (m_view) m_view->SelectTab(tab);
}

void OptimizerDocument::ShowImage(const CxImage* image) {
    if (m_view) m_view->ShowImage(image);
}

void OptimizerDocument::Encoded(const uint8_t* bytes, size_t length, int format) {
    if (m_view) m_view->Encoded(bytes, length, format);
}

void OptimizerDocument::Busy(bool busy) {
    if (m_view) m_view->Busy(busy);
}

} // namespace qv
