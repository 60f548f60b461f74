#pragma once

#include <wx/image.h>

class CxImage;

namespace qv {

// The image as wx shows it: top-down RGB rows, plus an alpha channel where the image has an
// alpha plane. Palette images are expanded through their palette; the size stays. An invalid
// wxImage for an image without pixels.
wxImage ToWxImage(const CxImage& image);

} // namespace qv
