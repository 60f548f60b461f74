#pragma once

// Format numbers that every image operation takes.
enum ImageFormat {
    FORMAT_UNKNOWN = 0, // on loading: detect by content
    FORMAT_BMP = 1,
    FORMAT_GIF = 2,
    FORMAT_JPEG = 3,
    FORMAT_PNG = 4,
    FORMAT_TIFF = 5,
    FORMAT_TGA = 6,
    FORMAT_PCX = 7,
    FORMAT_J2K = 8,
    FORMAT_JP2 = 9,
    FORMAT_JPC = 10,
    FORMAT_PGX = 11,
    FORMAT_PNM = 12,
    FORMAT_RAS = 13,
};

// Values of codecOption as the GIF writer reads them.
enum GifEncoding {
    GIF_RUNLENGTH = 0,
    GIF_UNCOMPRESSED = 1,
    GIF_LZW = 2,
};
