#pragma once

#include <dirent.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "optimizer/image_pane.h"
#include "support/test_images.h"

// Input files and a recording sink for the optimizer's model tests.
namespace qvopt_test {

struct Rgb {
    uint8_t r, g, b;
};

// A binary PPM (read by the kit's own reader) of w x h pixels, colour(x, row from the top).
inline std::string WritePpm(const std::string& folder, const std::string& name, int w, int h,
                            const std::function<Rgb(int, int)>& color) {
    std::string text = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = color(x, y);
            bytes.push_back(c.r);
            bytes.push_back(c.g);
            bytes.push_back(c.b);
        }
    const std::string path = folder + "/" + name;
    return qvtest::WriteWholeFile(path, bytes) ? path : std::string();
}

// A photograph-like gradient: many colours.
inline Rgb Gradient(int x, int y) {
    return {uint8_t(x * 5), uint8_t(y * 7), uint8_t((x + y) * 3)};
}
// Four flat quarters: four colours.
inline Rgb Quarters(int x, int y) {
    static const Rgb c[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 250}};
    return c[(x >= 24 ? 1 : 0) + (y >= 16 ? 2 : 0)];
}

inline std::set<std::string> FolderNames(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

class RecordingSink : public qv::ImagePaneSink {
public:
    // Counted as what it tells: a new table for the grid (or an empty grid), and the palette
    // buttons' state, which every optimization with pixels reports.
    void PaletteChanged(const RGBQUAD* table, int count, bool paletteTarget) override {
        if (table || !paletteTarget) {
            ++setColorsCalls;
            colorCount = count;
            colors.assign(table ? table : nullptr, table ? table + 256 : nullptr);
        }
        ++buttonCalls;
        buttonsEnabled = paletteTarget;
    }
    void MarkModified() override { ++modifiedMarks; }
    void SelectTab(qv::ImageTab tab) override { tabs.push_back(tab); }
    void ShowImage(const CxImage* image) override {
        shown = image;
        if (busyDepth == 0) ++reportsWhileIdle;
    }
    void Encoded(const uint8_t* bytes, size_t length, int format) override {
        encoded.assign(bytes, bytes + length);
        encodedFormat = format;
        if (busyDepth == 0) ++reportsWhileIdle;
    }
    void Busy(bool busy) override {
        busyDepth += busy ? 1 : -1;
        if (busy) ++busySteps;
    }
    void ApplySettings(bool markModified) override {
        ++applies;
        if (onApply) onApply(markModified);
    }

    int setColorsCalls = 0;
    int colorCount = -1;
    std::vector<RGBQUAD> colors;
    int buttonCalls = 0;
    bool buttonsEnabled = false;
    int modifiedMarks = 0;
    std::vector<qv::ImageTab> tabs;
    const CxImage* shown = nullptr;
    std::vector<uint8_t> encoded;
    int encodedFormat = -1;
    int applies = 0;
    std::function<void(bool)> onApply;
    int busyDepth = 0;        // long steps begun and not yet ended
    int busySteps = 0;        // long steps begun
    int reportsWhileIdle = 0; // pictures shown or encodings measured outside a long step
};

} // namespace qvopt_test
