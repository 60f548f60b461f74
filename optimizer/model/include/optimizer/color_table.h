#pragma once

#include <array>
#include <string>

#include "imaging/ximage.h"

// The colour-table tab's model: the table of the last palette optimization or of a loaded palette
// file, its count, whether it came from a file, and whether the tab's "&Laden..." and
// "&Speichern..." buttons may be used. An edited colour reaches the optimized image at once,
// without encoding again; a loaded table becomes the palette of the following optimizations
// through the settings. The tab only shows the table in its grid and offers the file dialogs.
namespace qv {

class ImagePane;
class SettingsPane;

class ColorTable {
public:
    static constexpr int kEntries = 256;

    // The images an edit changes and the settings a loaded table drives; until they are set, edits
    // and loads only change the table.
    void Connect(ImagePane* image, SettingsPane* settings);

    // What an optimization reports: to a palette target with its own new table (or with none when
    // the table in use stays: a loaded one, or a quantizer that refused), or to a target without a
    // palette (the grid empties, the buttons go off). A table of its own, or none at all, replaces
    // a loaded one for good.
    void PaletteChanged(const RGBQUAD* table, int count, bool paletteTarget);
    // No image: an empty table, both buttons off.
    void Reset();
    // The workspace's switch of every control: both buttons follow it.
    void EnableButtons(bool enable);

    // Entry `index` gets this red, green and blue (its fourth byte stays), and so does the
    // optimized image's palette; while a loaded table is in force the next optimization uses the
    // edited colours too. False, with nothing changed, for an index outside the table or the
    // colour the entry has.
    bool SetColor(int index, uint8_t red, uint8_t green, uint8_t blue);
    // Reads a palette file and applies it as the palette of one optimization marked as modified.
    // A failure changes nothing but the loaded-table mark (also the settings'); `message` then
    // tells why, empty when the file could not be opened or is no regular file.
    bool Load(const std::string& path, std::string& message);
    // Writes the table as a RIFF palette file; false when it could not be written (an earlier file
    // stays as it was).
    bool Save(const std::string& path) const;

    const RGBQUAD* Colors() const { return m_colors.data(); }
    int Count() const { return m_count; }
    bool FromFile() const { return m_fromFile; }
    bool LoadEnabled() const { return m_loadEnabled; }
    bool SaveEnabled() const { return m_saveEnabled; }

private:
    void Assign(const RGBQUAD* table, int count);
    void ClearFromFile();

    ImagePane* m_image = nullptr;
    SettingsPane* m_settings = nullptr;
    std::array<RGBQUAD, kEntries> m_colors{};
    int m_count = 0;
    bool m_fromFile = false;
    bool m_loadEnabled = true;
    bool m_saveEnabled = false;
};

} // namespace qv
