#pragma once

#include <string>
#include <vector>

#include "core/encode.h"
#include "support/gif_decode.h"
#include "support/j2k_decode.h"
#include "support/jpeg_decode.h"
#include "support/png_decode.h"
#include "support/test_images.h"
#include "wizard/batch_job.h"

// Source images for encoding runs, written into a fresh folder, and the outputs read back with the
// codec libraries themselves.
namespace wizardtest {

class SourceFolder {
public:
    SourceFolder() : m_path(qvtest::MakeTempFolder() + "/") {}
    ~SourceFolder() { qvtest::RemoveTree(m_path); }
    const std::string& Path() const { return m_path; }

    // A 24-bit gradient of width x height saved in `format` (BMP by default).
    std::string Image(const std::string& name, int width = 24, int height = 16,
                      int format = FORMAT_BMP) const {
        CxImage image(FORMAT_UNKNOWN);
        qvtest::MakeGradient24(image, width, height);
        const std::string path = m_path + name;
        SaveToFile(image, path.c_str(), format);
        return path;
    }
    std::string File(const std::string& name, const std::string& bytes) const {
        const std::string path = m_path + name;
        qvtest::WriteWholeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return path;
    }

private:
    std::string m_path;
};

// Width and height of an output as its format's own library decodes it; {0, 0} when it does not.
struct Decoded {
    int width = 0, height = 0;
    int paletteColors = 0; // PNG-8 and GIF
    bool operator==(const Decoded& o) const { return width == o.width && height == o.height; }
};
inline Decoded DecodeOutput(const std::string& path, qv::TargetFormat target) {
    const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(path);
    Decoded out;
    switch (target) {
    case qv::TARGET_JPEG: {
        const qvtest::DecodedJpeg jpeg = qvtest::DecodeJpeg(bytes.data(), bytes.size());
        if (jpeg.ok) out = {jpeg.width, jpeg.height, 0};
        break;
    }
    case qv::TARGET_JPEG2000: {
        const qvtest::J2kDecoded j2k = qvtest::DecodeJ2k(bytes);
        if (j2k.ok) out = {int(j2k.width), int(j2k.height), 0};
        break;
    }
    case qv::TARGET_PNG8:
    case qv::TARGET_PNG24: {
        const qvtest::PngDecoded png = qvtest::DecodePng(bytes);
        if (png.ok) {
            out = {int(png.width), int(png.height), 0};
            if (const qvtest::PngChunk* plte = png.Find("PLTE"))
                out.paletteColors = int(plte->data.size() / 3);
        }
        break;
    }
    case qv::TARGET_GIF: {
        qvtest::GifDecoded gif;
        std::string error;
        if (qvtest::DecodeGifWithGiflib(bytes, gif, error) && !gif.frames.empty())
            out = {gif.screenWidth, gif.screenHeight, int(gif.globalColors.size())};
        break;
    }
    }
    return out;
}

} // namespace wizardtest
