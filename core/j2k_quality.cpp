#include "core/j2k_quality.h"

namespace {

// One value per level 1 to 100, ten levels a row. The curve rises slowly through the middle
// levels and steeply at the top, where the JPEG 2000 writer's layer budget needs large steps.
constexpr int32_t kJ2kQuality[100] = {
    3,   4,   5,   7,   9,   11,  12,  14,  15,  16,  //
    18,  19,  21,  22,  23,  24,  25,  26,  27,  28,  //
    30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  //
    40,  40,  41,  42,  43,  44,  45,  46,  46,  47,  //
    48,  49,  49,  50,  51,  52,  53,  54,  55,  55,  //
    56,  57,  58,  58,  59,  60,  61,  62,  63,  64,  //
    65,  66,  67,  68,  69,  70,  72,  73,  75,  77,  //
    78,  79,  81,  83,  85,  87,  90,  93,  95,  98,  //
    101, 104, 110, 114, 118, 124, 128, 136, 142, 154, //
    162, 169, 182, 196, 213, 235, 245, 248, 252, 255,
};

} // namespace

int32_t MapJ2KQuality(int32_t level) {
    if (level < 1) level = 1;
    if (level > 100) level = 100;
    return kJ2kQuality[level - 1];
}
