#pragma once

#include "gif_writer.h"
#include "imaging/ximage.h"

// The format objects of the target writers. EncodeToStream makes one for each call as a view of
// the image to write (MakeSharedView), so a writer's changes to pixels or palette reach the
// caller's image while changes to its information block stay in the view.
class CxPngWriter : public CxImage {
public:
    CxPngWriter() : CxImage(FORMAT_PNG) {}
    bool WritePng(CxStream& stream);
};

class CxJpegWriter : public CxImage {
public:
    CxJpegWriter() : CxImage(FORMAT_JPEG) {}
    bool WriteJpeg(CxStream& stream);
};

class CxJ2kWriter : public CxImage {
public:
    CxJ2kWriter() : CxImage(FORMAT_J2K) {}
    bool WriteJ2k(CxStream& stream);
};
