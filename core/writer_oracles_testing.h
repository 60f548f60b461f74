#pragma once

// Test hooks of the JPEG, JPEG 2000, GIF and PNG writers: the former roads, kept to compare the
// current ones against. Each thread has its own copy of each setting, so a hook set on one
// thread changes only writes made on that thread. All default to false.

// True makes the JPEG writer copy each row and swap its red and blue bytes before handing it to
// the library, instead of giving the library the bitmap's rows in their own blue-green-red order.
void SetJpegRowCopyForTesting(bool copy);

// True makes the JPEG 2000 writer build its planes through opj_image_create, which clears them,
// and fill them on the calling thread alone.
void SetJ2kSerialPlanesForTesting(bool serial);

// True makes the GIF writer's run-length and LZW coders the former ones, which call a member for
// each pixel and each code byte.
void SetFormerGifCodersForTesting(bool former);
bool FormerGifCodersForTesting();

// True makes the PNG writer hand every picture's rows to libpng's own row loop and compressor,
// as it does for small pictures, instead of joining blocks compressed on their own.
void SetPngLibpngRowsForTesting(bool libpng);
