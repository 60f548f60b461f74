/*
 * Builds the OpenJPEG image of a bitmap in one of two ways. MakeJ2kPlanes creates a tile image
 * without plane data, takes each plane uncleared from the library's allocator and fills bands of
 * kBandRows rows on the core's threads. MakeJ2kPlanesSerially lets opj_image_create allocate the
 * planes and fills every row on the calling thread. Both share DescribeComponents and SetImageArea
 * for the layout of 8-bit unsigned, full-size components, and FillRows for the samples. Each band
 * writes rows of its own, so the tasks share no written state.
 */
#include "j2k_planes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "system/huge_pages.h"
#include "system/thread_pool.h"

namespace {

// Rows per task of the fill: a few hundred kilobytes of planes, many tasks for a large image.
constexpr int32_t kBandRows = 32;

void DescribeComponents(const CxImage& image, int components, opj_image_cmptparm_t* params) {
    // `params` holds three entries and `components` is 1 or 3, so the clear stays inside the
    // array.
    std::memset(params, 0, sizeof(opj_image_cmptparm_t) * size_t(components));
    for (int c = 0; c < components; ++c) {
        params[c].dx = params[c].dy = 1;
        params[c].w = OPJ_UINT32(image.Width());
        params[c].h = OPJ_UINT32(image.Height());
        params[c].prec = 8;
        params[c].sgnd = 0;
    }
}

void SetImageArea(const CxImage& image, opj_image_t* j2k) {
    j2k->x0 = j2k->y0 = 0;
    j2k->x1 = OPJ_UINT32(image.Width());
    j2k->y1 = OPJ_UINT32(image.Height());
}

// Fills picture rows [first, last) (top row 0) of every plane.
void FillRows(const CxImage& image, bool grey, opj_image_t* j2k, int32_t first, int32_t last) {
    const int32_t width = image.Width();
    const int32_t height = image.Height();
    for (int32_t top = first; top < last; ++top) {
        // Bitmap rows are stored bottom-up, so plane row `top` reads bitmap row height - 1 - top:
        // with a height of 100, top 0 reads row 99.
        const int32_t y = height - 1 - top;
        const uint8_t* row = image.PixelRowAt(y);
        const size_t out = size_t(top) * size_t(width);
        if (grey) {
            OPJ_INT32* g = j2k->comps[0].data + out;
            // An 8-bit row holds the indices as bytes; a 1- or 4-bit row is read through
            // PixelIndexAt.
            if (image.Bpp() == 8)
                for (int32_t x = 0; x < width; ++x)
                    g[x] = row[x];
            else
                for (int32_t x = 0; x < width; ++x)
                    g[x] = image.PixelIndexAt(x, y);
        } else {
            OPJ_INT32* r = j2k->comps[0].data + out;
            OPJ_INT32* gr = j2k->comps[1].data + out;
            OPJ_INT32* b = j2k->comps[2].data + out;
            for (int32_t x = 0; x < width; ++x, row += 3) {
                // Bitmap pixels are stored blue, green, red; the planes take them in red, green,
                // blue order.
                r[x] = row[2];
                gr[x] = row[1];
                b[x] = row[0];
            }
        }
    }
}

} // namespace

opj_image_t* MakeJ2kPlanes(const CxImage& image, bool grey) {
    const int components = grey ? 1 : 3;
    opj_image_cmptparm_t params[3];
    DescribeComponents(image, components, params);
    // Components without data: the planes come next, uncleared.
    opj_image_t* j2k =
        opj_image_tile_create(OPJ_UINT32(components), params, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!j2k) return nullptr;
    SetImageArea(image, j2k);
    // One plane is width × height 32-bit samples: 1000 × 1000 pixels give 4,000,000 bytes a plane.
    const size_t bytes = size_t(image.Width()) * size_t(image.Height()) * sizeof(OPJ_INT32);
    for (int c = 0; c < components; ++c) {
        // The library's allocator, since the encoder frees the planes it takes over with it.
        j2k->comps[c].data = static_cast<OPJ_INT32*>(opj_image_data_alloc(bytes));
        if (!j2k->comps[c].data) {
            // Destroying the image also releases the planes allocated before this one.
            opj_image_destroy(j2k);
            return nullptr;
        }
        qv::AdviseHugePages(j2k->comps[c].data, bytes);
    }
    const int32_t height = image.Height();
    // Rounded up, so the last band may be short: a height of 100 gives 4 bands, the last holding
    // rows 96 to 99 after the std::min below.
    const unsigned bands = unsigned((height + kBandRows - 1) / kBandRows);
    qv::ParallelFor(bands, [&](unsigned band) {
        const int32_t first = int32_t(band) * kBandRows;
        FillRows(image, grey, j2k, first, std::min(height, first + kBandRows));
    });
    return j2k;
}

opj_image_t* MakeJ2kPlanesSerially(const CxImage& image, bool grey) {
    const int components = grey ? 1 : 3;
    opj_image_cmptparm_t params[3];
    DescribeComponents(image, components, params);
    opj_image_t* j2k =
        opj_image_create(OPJ_UINT32(components), params, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (!j2k) return nullptr;
    SetImageArea(image, j2k);
    FillRows(image, grey, j2k, 0, image.Height());
    return j2k;
}
