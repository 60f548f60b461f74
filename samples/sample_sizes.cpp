// Loads each image named on the command line and prints its bitmap size and the size of its
// JPEG encoding at quality 60, made in memory.
#include <cstdio>
#include <cstdlib>

#include "ximage.h"

int main(int argc, char** argv) {
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        CxImage image(FORMAT_UNKNOWN);
        if (!image.LoadFile(argv[i], FORMAT_UNKNOWN)) {
            std::printf("%s: cannot load: %s\n", argv[i], image.LastError());
            ++failures;
            continue;
        }
        image.SetQuality(60);
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        if (!image.EncodeToMemory(buffer, size, FORMAT_JPEG)) {
            std::printf("%s: cannot encode: %s\n", argv[i], image.LastError());
            ++failures;
            continue;
        }
        std::printf("%s: %dx%d, %zu bytes as bitmap, %d bytes as JPEG\n", argv[i], image.Width(),
                    image.Height(), image.GetDibSize(), size);
        std::free(buffer);
    }
    return failures ? 2 : 0;
}
