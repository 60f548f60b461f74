#pragma once

// Test hooks of the JPEG and JPEG 2000 writers: the former serial roads, kept to compare the
// current ones against. Each thread has its own copy of both settings, so a hook set on one
// thread changes only writes made on that thread. Both default to false.

// True makes the JPEG writer copy each row and swap its red and blue bytes before handing it to
// the library, instead of giving the library the bitmap's rows in their own blue-green-red order.
void SetJpegRowCopyForTesting(bool copy);

// True makes the JPEG 2000 writer build its planes through opj_image_create, which clears them,
// and fill them on the calling thread alone.
void SetJ2kSerialPlanesForTesting(bool serial);
