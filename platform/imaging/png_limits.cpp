#include "png_limits.h"

namespace {

// Each name is followed by its NUL, as libpng takes the list: five bytes a chunk. Compressed
// text and profiles would otherwise each be inflated to up to 8 MB and kept until the end, a
// thousand of them, from a few kilobytes apiece.
constexpr png_byte kUnusedChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0"
                                     "sCAL\0sPLT\0sRGB\0sBIT\0sTER\0tEXt\0tIME\0zTXt";
constexpr int kUnusedChunkCount = int(sizeof(kUnusedChunks) / 5);

} // namespace

void LimitPngChunkWork(png_structp png) {
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, kUnusedChunkCount);
}
