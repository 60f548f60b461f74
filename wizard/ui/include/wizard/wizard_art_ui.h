#pragma once

#include <wx/bitmap.h>
#include <wx/icon.h>

namespace qv {

constexpr int kBannerWidth = 439, kBannerHeight = 58;
constexpr int kCornerArtId = 137, kCornerArtSize = 58;

// The wizard's own art, drawn in code: the banner of each page (135, 136, 138 to 142; 439 × 58, a
// row of seven steps with the page's own step marked), the picture at the banner's right end (137,
// 58 × 58) and the program's icon. A number that names no banner gives the first page's banner.
wxBitmap WizardBanner(int bannerId);
wxBitmap WizardCornerArt();
wxIcon WizardIcon();

// The step a banner marks, 0 to 6; -1 for a number that names none.
int BannerStep(int bannerId);

} // namespace qv
