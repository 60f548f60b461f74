#pragma once

#include <wx/image.h>

#include <cstdint>

class CxImage;

// The drawing oracle of the window tests: a whole picture converted for wx in the plainest way, to
// compare with what the views draw of it part by part.
namespace qvtest {

// The image as wx shows it: top-down RGB rows, plus an alpha channel where the image has an
// alpha plane. Palette images are expanded through their palette; the size stays. An invalid
// wxImage for an image without pixels.
wxImage ToWxImage(const CxImage& image);
// Only the part of width x height pixels at (left, top), rows counted from the picture's top: what
// a view converts to draw the visible part of a large picture. Invalid when the part does not lie
// inside the picture.
wxImage ToWxImage(const CxImage& image, int32_t left, int32_t top, int32_t width, int32_t height);

} // namespace qvtest
