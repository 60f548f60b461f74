#pragma once

#include <cstdint>
#include <string>

#include "imaging/image_format.h"

// The vocabulary the three programs share: the five target formats, the quality presets, the
// colour limits and the filter of the open dialogs.
namespace qv {

// The five targets; the value is also the index of the wizard's format list.
enum TargetFormat {
    TARGET_JPEG = 0,
    TARGET_JPEG2000 = 1,
    TARGET_PNG8 = 2,
    TARGET_PNG24 = 3,
    TARGET_GIF = 4,
};
constexpr int TARGET_COUNT = 5;

struct TargetInfo {
    TargetFormat target;
    const char* name;      // the text of the format lists
    int format;            // the ImageFormat number written
    uint32_t bits;         // 24, or 8 for a palette image quantized to the colour count
    bool takesQuality;     // a quality level applies (JPEG and JPEG 2000)
    const char* extension; // lower case, as the wizard and the console write it
};

inline constexpr TargetInfo kTargets[TARGET_COUNT] = {
    {TARGET_JPEG, "JPEG", FORMAT_JPEG, 24, true, "jpg"},
    {TARGET_JPEG2000, "JPEG2000", FORMAT_J2K, 24, true, "j2k"},
    {TARGET_PNG8, "PNG-8", FORMAT_PNG, 8, false, "png"},
    {TARGET_PNG24, "PNG-24", FORMAT_PNG, 24, false, "png"},
    {TARGET_GIF, "GIF", FORMAT_GIF, 8, false, "gif"},
};

const TargetInfo& Target(TargetFormat target);
// The target whose list text is exactly `name` (case-sensitive); null for any other text.
const TargetInfo* FindTargetByName(const char* name);
// The first target in list order with this extension, compared without regard to case ("png"
// gives PNG-8); null for any other text.
const TargetInfo* FindTargetByExtension(const char* extension);
// The first target in list order that writes this format number (4 gives PNG-8); null for others.
const TargetInfo* FindTargetByFormat(int format);
// The extension in capitals, as the optimizer names its files: "JPG", "J2K", "PNG", "GIF".
std::string UpperExtension(const TargetInfo& target);

// Quality levels run from 1 to 100; the value of a preset is its index in the preset lists.
constexpr int DEFAULT_QUALITY = 60;
constexpr int MIN_QUALITY = 1;
constexpr int MAX_QUALITY = 100;

enum QualityPreset {
    PRESET_LOW = 0,
    PRESET_MEDIUM = 1,
    PRESET_HIGH = 2,
    PRESET_MAXIMUM = 3,
};
constexpr int PRESET_COUNT = 4;

struct QualityPresetInfo {
    QualityPreset preset;
    const char* name;
    int level;
};

inline constexpr QualityPresetInfo kQualityPresets[PRESET_COUNT] = {
    {PRESET_LOW, "Niedrig", 10},
    {PRESET_MEDIUM, "Mittel", 30},
    {PRESET_HIGH, "Hoch", 60},
    {PRESET_MAXIMUM, "Maximum", 80},
};

// The preset's level; -1 for an index that is no preset (a list without selection).
int QualityFromPreset(int preset);
// The preset a level falls into: 0 to 29 low, 30 to 59 medium, 60 to 79 high, 80 and above
// maximum. A level below 0 keeps `current`.
int PresetFromQuality(int level, int current);

// Colour counts of the palette targets; a count outside the limits becomes MAX_COLORS.
constexpr int MIN_COLORS = 2;
constexpr int MAX_COLORS = 256;
inline constexpr int kColorChoices[] = {16, 32, 64, 128, 256};
int ColorCountOrMax(int count);

// The dithering lists: index 0 no diffusion, index 1 (the start value) error diffusion.
inline constexpr const char* kDitherNames[] = {"Keine", "Streuung"};
constexpr int DITHER_DIFFUSION = 1;

// The filter of the open dialogs, parts separated by '|'.
inline constexpr char IMAGE_FILE_FILTER[] =
    "Bilddateien "
    "(*.bmp;*.gif;*.jpg;*.jp2;*.jpc;*.j2k;*.pbm;*.pcx;*.pgm;*.pgx;*.png;*.pnm;*.ppm;*.ras;*.tga;*.tif)|"
    "*.bmp;*.gif;*.jpg;*.jp2;*.jpc;*.j2k;*.pbm;*.pcx;*.pgm;*.pgx;*.png;*.pnm;*.ppm;*.ras;*.tga;*.tif|"
    "Bitmap-Bilder (*.bmp)|*.bmp|"
    "GIF-Bilder (*.gif)|*.gif|"
    "JPEG-Bilder (*.jpg)|*.jpg|"
    "JPEG2000-Bilder (*.jp2;*.jpc;*.j2k)|*.jp2;*.jpc;*.j2k|"
    "PCX-Bilder (*.pcx)|*.pcx|"
    "PGX-Bilder (*.pgx)|*.pgx|"
    "PNG-Bilder (*.png)|*.png|"
    "PNM-Bilder (*.pbm;*.pgm;*.pnm;*.ppm)|*.pbm;*.pgm;*.pnm;*.ppm|"
    "RAS-Bilder (*.ras)|*.ras|"
    "TGA-Bilder (*.tga)|*.tga|"
    "TIFF-Bilder (*.tif)|*.tif|"
    "Alle Dateien (*.*)|*.*||";

} // namespace qv
