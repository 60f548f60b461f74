#pragma once

#include <wx/artprov.h>
#include <wx/bitmap.h>

namespace qv {

// A 24 x 24 toolbar image: the theme's icon for `art`, or, where the theme has none, a small
// picture of our own drawing in `colour`.
wxBitmap ToolbarImage(const wxArtID& art, const wxColour& color);

} // namespace qv
