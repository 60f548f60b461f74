/*
 * Creates the 8-bit grey or 24-bit picture at the placed size, with an alpha plane when asked.
 */
#include "tiff_picture.h"

#include "failure.h"
#include "reader_palettes.h"

bool MakeTiffPicture(CxImage& image, const TiffPlacement& place, bool grey, bool alpha,
                     TiffMessages& messages) {
    if (!image.Create(int32_t(place.PictureWidth()), int32_t(place.PictureHeight()), grey ? 8 : 24,
                      FORMAT_TIFF))
        return false;
    if (grey) SetIdentityGreyPalette(image);
    // Only the alpha failure records a message here; a failed Create just returns false.
    if (alpha && !image.MakeAlphaPlane())
        return FailWith(image, messages.error, "TIFF: cannot allocate memory");
    return true;
}
