#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/ximage.h"
#include "optimizer/image_load.h"

// The image pane's model: the three images of the picture being edited and the optimization
// that turns the working image into what the target format reproduces. The pane's window shows
// what this decides; the colour table, the frame's title and the settings hear of it through the
// sink.
namespace qv {

enum class ImageTab { Original = 0, Optimized = 1 };

// What the pane tells the windows around it. Every call has a no-op default.
class ImagePaneSink {
public:
    virtual ~ImagePaneSink() = default;
    // The optimization's palette: to a palette target (`paletteTarget`) with the quantizer's new
    // table of `count` colours, or with none when the table in use stays (the given palette, or a
    // quantizer that refused); to any other target, none and 0: the optimized image has no table
    // to show or edit.
    virtual void PaletteChanged(const RGBQUAD* /*table*/, int /*count*/, bool /*paletteTarget*/) {}
    // The optimized image changed and is not saved: the frame's title marker.
    virtual void MarkModified() {}
    // Select this tab (the model has already switched what is shown).
    virtual void SelectTab(ImageTab /*tab*/) {}
    // The view shows this image (none: nothing); also a request to repaint it.
    virtual void ShowImage(const CxImage* /*image*/) {}
    // The measured encoding, just before it is decoded and freed.
    virtual void Encoded(const uint8_t* /*bytes*/, size_t /*length*/, int /*format*/) {}
    // The settings' Apply, for the optimization after a resize.
    virtual void ApplySettings(bool /*markModified*/) {}
    // A long step (open, optimize, resize, save) begins (true) or has ended (false): the wait
    // cursor. Steps nest: a resize runs an optimization.
    virtual void Busy(bool /*busy*/) {}
};

struct ResampleResult {
    bool done = false;     // false: the size was refused and the working image is as it was
    uint64_t dataSize = 0; // uncompressed size of the working image afterwards
};

class ImagePane {
public:
    explicit ImagePane(ImagePaneSink* sink = nullptr);
    ImagePane(const ImagePane&) = delete;
    ImagePane& operator=(const ImagePane&) = delete;
    void SetSink(ImagePaneSink* sink);

    // Reads the file into the loaded image; the working image shows its pixels (a read-only view
    // until a resize gives it its own) and the optimized image becomes a copy of it (also after a
    // failure). The tab stays as it is.
    LoadOutcome Load(const std::string& path);
    // Frees the three images; with keepTab false the "Original" tab is selected.
    void Clear(bool keepTab);

    // Encodes a 24-bit copy of the working image prepared for the format into memory and decodes
    // the result into the optimized image. Returns the encoded size, 0 when nothing was encoded or
    // the result cannot be read back (then the optimized image and the modified state stay).
    uint64_t OptimizeImage(int format, int quality, bool dither, int colors, const RGBQUAD* palette,
                           bool markModified, bool trueColor);

    void ShowOptimizedTab();
    void ShowOriginalTab();
    ImageTab SelectedTab() const { return m_tab; }
    // The image the view shows, or none.
    const CxImage* ShownImage() const { return m_shown; }

    // Writes the optimized image as a fresh encoding (the JPEG and JPEG 2000 quality of the last
    // optimization); success clears the modified state.
    bool SaveOptimized(const std::string& path, int format);
    // Resamples the loaded image into the working image (smooth: bilinear / area averaging, else
    // nearest pixel) and runs the settings pane's Apply. A size beyond the readers' limits is
    // refused.
    ResampleResult ResampleWorking(int width, int height, bool smooth);

    bool IsModified() const { return m_modified; }
    int32_t LastQuality() const { return m_lastQuality; }
    // Uncompressed size (header, palette, rows) of the working image.
    uint64_t WorkingDataSize() const { return m_working.GetDibSize(); }
    // Why the last operation failed, in German; empty after a success.
    const std::string& LastError() const { return m_lastError; }

    const CxImage& LoadedImage() const { return m_loaded; }
    const CxImage& WorkingImage() const { return m_working; }
    const CxImage& OptimizedImage() const { return m_optimized; }
    // The colour grid edits the optimized image's palette in place. Until the first optimization
    // the optimized image views the loaded pixels; here it gets its own first. Null when there is
    // no memory for them (nothing changes then).
    CxImage* OptimizedImageForEditing();
    // The optimized image's pixels or palette were changed in place: the view repaints it if shown.
    void OptimizedImageChanged();

private:
    void Show(const CxImage* image);

    ImagePaneSink m_noSink;
    ImagePaneSink* m_sink;
    CxImage m_loaded{FORMAT_UNKNOWN};
    // Views m_loaded's pixels until a resize, so it is declared after it and goes first.
    CxImage m_working;
    // Also views m_loaded until it is optimized or edited: opening a picture copies no pixels.
    CxImage m_optimized;
    const CxImage* m_shown = nullptr;
    ImageTab m_tab = ImageTab::Original;
    int32_t m_lastQuality = 0;
    bool m_modified = false;
    std::string m_lastError;
};

} // namespace qv
