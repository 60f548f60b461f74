#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/ximage.h"

// The kit's readers and its own writers, one pair of functions per format, private to the kit
// (its tests reach them too). Each reader decodes
// the first image of the stream (from its current position) into an empty image; each writer
// encodes the image onto the stream. Both return false with a text in the image's error text.
bool ReadBmp(CxStream& stream, CxImage& image);
bool ReadGif(CxStream& stream, CxImage& image);
bool ReadJpeg(CxStream& stream, CxImage& image);
bool ReadPng(CxStream& stream, CxImage& image);
bool ReadTiff(CxStream& stream, CxImage& image);
bool ReadTga(CxStream& stream, CxImage& image);
bool ReadPcx(CxStream& stream, CxImage& image);
bool ReadJ2k(CxStream& stream, CxImage& image); // bare code stream (J2K, JPC)
bool ReadJp2(CxStream& stream, CxImage& image);
bool ReadPgx(CxStream& stream, CxImage& image);
bool ReadPnm(CxStream& stream, CxImage& image);
bool ReadRas(CxStream& stream, CxImage& image);

bool WriteBmp(CxImage& image, CxStream& stream);
bool WriteTiff(CxImage& image, CxStream& stream);
bool WriteTga(CxImage& image, CxStream& stream);
bool WritePcx(CxImage& image, CxStream& stream);
bool WriteJp2(CxImage& image, CxStream& stream);
bool WriteJpc(CxImage& image, CxStream& stream); // bare code stream
bool WritePgx(CxImage& image, CxStream& stream);
bool WritePnm(CxImage& image, CxStream& stream);
bool WriteRas(CxImage& image, CxStream& stream);
