/*
 * Keeps an editable copy of the optimized picture's palette and passes each change on to the image
 * pane and settings pane it is connected to. Palettes arrive from an optimization through
 * PaletteChanged or from a palette file through Load. An edited entry is written into the
 * optimized image and, while the settings hold a file palette, into that palette too.
 */
#include "optimizer/color_table.h"

#include <algorithm>

#include "core/color_depth.h"
#include "core/palette_file.h"
#include "optimizer/image_pane.h"
#include "optimizer/settings_pane.h"

namespace qv {

void ColorTable::Connect(ImagePane* image, SettingsPane* settings) {
    m_image = image;
    m_settings = settings;
}

void ColorTable::Assign(const RGBQUAD* table, int count) {
    // Entries past the count stay zero; with a null table the first count entries are zero as
    // well, and a negative count gives an empty table.
    m_colors.fill(RGBQUAD{0, 0, 0, 0});
    m_count = std::clamp(count, 0, kEntries);
    if (table) std::copy(table, table + m_count, m_colors.begin());
}

void ColorTable::ClearFromFile() {
    m_fromFile = false;
    if (m_settings) m_settings->ClearFilePalette();
}

void ColorTable::PaletteChanged(const RGBQUAD* table, int count, bool paletteTarget) {
    // A palette target with no table keeps the colors it has; a non-palette target empties the
    // table.
    if (table || !paletteTarget) {
        Assign(paletteTarget ? table : nullptr, paletteTarget ? count : 0);
        ClearFromFile();
    }
    EnableButtons(paletteTarget);
}

void ColorTable::Reset() {
    Assign(nullptr, 0);
    ClearFromFile();
    EnableButtons(false);
}

void ColorTable::EnableButtons(bool enable) {
    m_loadEnabled = m_saveEnabled = enable;
}

bool ColorTable::SetColor(int index, uint8_t red, uint8_t green, uint8_t blue) {
    if (index < 0 || index >= m_count) return false;
    RGBQUAD& entry = m_colors[size_t(index)];
    // An unchanged color returns false without touching the image or the settings.
    if (entry.rgbRed == red && entry.rgbGreen == green && entry.rgbBlue == blue) return false;
    entry.rgbRed = red;
    entry.rgbGreen = green;
    entry.rgbBlue = blue;
    if (m_image) {
        // Null when the pane cannot give the image pixels of its own; the table entry then stays
        // changed and true is still returned.
        if (CxImage* optimized = m_image->OptimizedImageForEditing()) {
            AssignPalette(*optimized, m_colors.data(), uint32_t(m_count));
            m_image->OptimizedImageChanged();
        }
    }
    if (m_settings && m_settings->HasFilePalette()) m_settings->SetFilePalette(m_colors.data());
    return true;
}

bool ColorTable::Load(const std::string& path, std::string& message) {
    const PaletteReadResult read = ReadPaletteFile(path);
    if (!read.ok()) {
        // A failed read also drops the file palette from the settings.
        ClearFromFile();
        message = PaletteReadMessage(read.status);
        return false;
    }
    message.clear();
    Assign(read.colors.data(), read.count);
    m_fromFile = true;
    if (m_settings) m_settings->ApplyFilePalette(m_colors.data(), m_count);
    return true;
}

bool ColorTable::Save(const std::string& path) const {
    return WritePaletteFile(path, m_colors.data(), m_count);
}

} // namespace qv
