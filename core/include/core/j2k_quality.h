#pragma once

#include <cstdint>

// The JPEG 2000 quality byte (3 to 255) for a user's quality level 1 to 100; levels below 1
// count as 1 and levels above 100 as 100.
int32_t MapJ2KQuality(int32_t level);
