#include "optimizer/image_pane.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/color_depth.h"
#include "core/encode.h"
#include "core/quantize_to_palette.h"
#include "core/targets.h"
#include "optimizer/busy_scope.h"
#include "optimizer/lossless_result.h"
#include "optimizer/settings_values.h"
#include "system/free_memory.h"

namespace qv {

namespace {

bool TakesQualityByte(int format) {
    return format == FORMAT_JPEG || format == FORMAT_J2K || format == FORMAT_JP2 || format == FORMAT_JPC;
}

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};

// Returns what an optimization freed to the system once its images and buffers are gone: its
// encoders free their blocks on many threads, whose arenas would keep them while the program
// sits idle.
struct ReturnFreedOnExit {
    ~ReturnFreedOnExit() { ReturnFreeMemory(); }
};

std::string Reason(const CxImage& image) {
    return image.LastError()[0] ? std::string(" (") + image.LastError() + ")" : std::string();
}

// The 24-bit picture the writer encodes. The writers only read the pixels, so a working image
// that already has 24 bits is encoded through a view of it: no second frame to allocate and fill.
// The palette targets work on a copy, since the error diffusion of their reduction writes into
// its source. False when memory runs out.
bool MakeEncodeSource(CxImage& working, bool reduces, CxImage& temporary) {
    if (!reduces && working.Bpp() == 24) {
        temporary.MakeSharedView(&working);
        return true;
    }
    return temporary.CopyFrom(working) && RaiseColorDepth(temporary, 24);
}

// The palette recipe: the user's table when one is given, else the quantizer's table of `colors`
// entries (left in `table`, and named by `quantized`) when it can make one; a picture the
// quantizer makes no table for is encoded as it is. Empty, or the text of the failure.
std::string ReduceToPalette(CxImage& temporary, int colors, bool dither, const RGBQUAD* palette,
                            RGBQUAD* table, const RGBQUAD*& quantized) {
    quantized = nullptr;
    if (palette) {
        if (ReduceColorDepth(temporary, 8, dither, palette, 0)) return std::string();
        return "Das Bild kann nicht auf die Farbtabelle reduziert werden" + Reason(temporary) + ".";
    }
    if (!ChoosePalette(temporary, uint32_t(colors), table)) return std::string();
    if (!ReduceColorDepth(temporary, 8, dither, table, 0))
        return "Das Bild kann nicht auf " + std::to_string(colors) + " Farben reduziert werden.";
    quantized = table;
    return std::string();
}

// The optimized image from the encoded bytes. A lossless result is the encoded bitmap itself,
// given the header a decode would give; anything else is decoded aside and taken over only when
// it reads back, so a buffer that does not decode is a failure the user sees, never a stale or
// half-made image shown as the result. Empty, or the text of the failure.
std::string ReadBackResult(CxImage& temporary, int format, CxImage* loaded, uint8_t* bytes, int32_t length,
                           CxImage& decoded) {
    if (TakeLosslessResult(temporary, format, loaded, decoded)) return std::string();
    // The 24-bit copy (or view) is done with: free it before the decoded image is made.
    temporary.FreeData();
    if (DecodeFromMemory(decoded, bytes, length, format) && decoded.HasPixels()) return std::string();
    return "Das kodierte Bild kann nicht wieder gelesen werden" + Reason(decoded) + ".";
}

} // namespace

ImagePane::ImagePane(ImagePaneSink* sink) : m_sink(sink ? sink : &m_noSink) {}

void ImagePane::SetSink(ImagePaneSink* sink) {
    m_sink = sink ? sink : &m_noSink;
}

void ImagePane::Show(const CxImage* image) {
    m_shown = image;
    m_sink->ShowImage(image);
}

LoadOutcome ImagePane::Load(const std::string& path) {
    const BusyScope busy(*m_sink);
    // The working and optimized images may view the loaded one: let go of them before the loaded
    // image is replaced.
    m_working.FreeData();
    m_optimized.FreeData();
    const LoadOutcome outcome = LoadImageFile(m_loaded, path);
    m_lastError = outcome.message;
    // The others follow the loaded image also after a failure: the workspace clears the pane
    // before it loads, so a failed load leaves three empty images. Both only read the loaded
    // pixels until a resize, an optimization or a palette edit, so they share them.
    m_working.MakeSharedView(&m_loaded);
    m_optimized.MakeSharedView(&m_loaded);
    m_modified = false;
    m_lastQuality = 0;
    Show(&m_working);
    return outcome;
}

CxImage* ImagePane::OptimizedImageForEditing() {
    if (m_optimized.HasPixels() && !m_optimized.OwnsPixels()) {
        CxImage own(FORMAT_UNKNOWN);
        if (!own.CopyFrom(m_optimized)) return nullptr;
        m_optimized.TakeOver(own);
        if (m_shown == &m_optimized) Show(&m_optimized);
    }
    return &m_optimized;
}

void ImagePane::OptimizedImageChanged() {
    if (m_shown == &m_optimized) Show(&m_optimized);
}

void ImagePane::Clear(bool keepTab) {
    m_working.FreeData(); // first: these two may view the loaded image
    m_optimized.FreeData();
    m_loaded.FreeData();
    m_modified = false;
    m_lastQuality = 0;
    m_lastError.clear();
    Show(nullptr);
    if (!keepTab) ShowOriginalTab();
}

uint64_t ImagePane::OptimizeImage(int format, int quality, bool dither, int colors, const RGBQUAD* palette,
                                  bool markModified, bool trueColor) {
    const BusyScope busy(*m_sink); // first: it lasts until everything below is freed
    if (quality == 0) quality = 1;
    if (!m_working.HasPixels()) return 0;
    const ReturnFreedOnExit returnFreed; // declared first, so it runs after every local is freed
    m_lastError.clear();

    const bool paletteTarget = format == FORMAT_PNG || format == FORMAT_GIF;
    const bool reduces = paletteTarget && !trueColor;
    // A picture larger than the target holds is refused before the copy and the conversion made
    // for it, which for such a picture cost seconds and hundreds of megabytes to no end.
    if (!FitsTargetFormat(m_working, format)) {
        m_lastError = "Das Bild kann nicht in diesem Format kodiert werden" + Reason(m_working) + ".";
        m_working.SetLastError("");
        return 0;
    }
    CxImage temporary(FORMAT_UNKNOWN);
    if (!MakeEncodeSource(m_working, reduces, temporary)) {
        m_lastError = "Nicht genug Speicher f\u00FCr die Optimierung.";
        return 0;
    }
    if (TakesQualityByte(format)) {
        temporary.SetQuality(uint8_t(quality & 0xFF));
        m_lastQuality = quality;
    }
    if (paletteTarget) temporary.Info().codecOption = GIF_LZW;

    if (reduces) {
        colors = ColorCountOrMax(colors);
        std::vector<RGBQUAD> table(256);
        const RGBQUAD* quantized = nullptr;
        m_lastError = ReduceToPalette(temporary, colors, dither, palette, table.data(), quantized);
        if (!m_lastError.empty()) return 0;
        m_sink->PaletteChanged(quantized, quantized ? colors : 0, true);
    } else {
        m_sink->PaletteChanged(nullptr, 0, false);
    }

    uint8_t* raw = nullptr;
    int32_t length = 0;
    const bool encoded = EncodeToMemory(temporary, raw, length, format);
    std::unique_ptr<uint8_t, FreeBuffer> buffer(raw);
    if (!encoded || length <= 0) {
        m_lastError = "Das Bild kann nicht in diesem Format kodiert werden" + Reason(temporary) + ".";
        return 0;
    }
    m_sink->Encoded(buffer.get(), size_t(length), format);

    CxImage decoded(FORMAT_UNKNOWN);
    m_lastError = ReadBackResult(temporary, format, &m_loaded, buffer.get(), length, decoded);
    if (!m_lastError.empty()) return 0;
    buffer.reset();
    m_optimized.TakeOver(decoded);
    ShowOptimizedTab();
    if (markModified) {
        m_modified = true;
        m_sink->MarkModified();
    }
    return uint64_t(length);
}

void ImagePane::ShowOptimizedTab() {
    if (m_tab != ImageTab::Optimized) {
        m_tab = ImageTab::Optimized;
        m_sink->SelectTab(m_tab);
    }
    Show(m_optimized.HasPixels() ? &m_optimized : nullptr);
}

void ImagePane::ShowOriginalTab() {
    if (m_tab != ImageTab::Original) {
        m_tab = ImageTab::Original;
        m_sink->SelectTab(m_tab);
    }
    Show(&m_working);
}

bool ImagePane::SaveOptimized(const std::string& path, int format) {
    const BusyScope busy(*m_sink);
    if (TakesQualityByte(format)) m_optimized.SetQuality(uint8_t(m_lastQuality & 0xFF));
    if (!SaveToFile(m_optimized, path.c_str(), format)) {
        m_lastError = "Die Datei kann nicht gespeichert werden" + Reason(m_optimized) + ".";
        return false;
    }
    m_lastError.clear();
    m_modified = false;
    return true;
}

ResampleResult ImagePane::ResampleWorking(int width, int height, bool smooth) {
    // A size the readers would refuse is refused here too, before anything changes.
    if (width <= 0 || height <= 0 || width > CxImageLimits::kMaxSide || height > CxImageLimits::kMaxSide ||
        int64_t(width) * height > CxImageLimits::kMaxPixels) {
        m_lastError = "Die Gr\u00F6\u00DFe " + std::to_string(width) + " x " + std::to_string(height) +
                      " ist nicht m\u00F6glich (1 bis 65535 Pixel je Seite, h\u00F6chstens 268435456 Pixel).";
        return {false, WorkingDataSize()};
    }
    const BusyScope busy(*m_sink); // the resample and the Apply after it
    m_lastError.clear();
    // Every resize starts from the loaded image, never from an earlier resize. Resampling reads
    // the view and gives the working image pixels of its own; the loaded image stays as it is.
    m_working.MakeSharedView(&m_loaded);
    // A refusal by the kit (memory) leaves the unscaled image.
    if (m_working.HasPixels() && !m_working.ResampleTo(width, height, smooth ? 0 : 1))
        m_lastError = "Das Bild kann nicht neu berechnet werden" + Reason(m_working) + ".";
    if (m_tab == ImageTab::Original) Show(&m_working);
    const std::string resampleError = m_lastError;
    m_sink->ApplySettings(true);
    if (m_lastError.empty()) m_lastError = resampleError;
    return {true, WorkingDataSize()};
}

} // namespace qv
