#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "format_writers.h"
#include "imaging/jpeg_errors.h"
#include "writer_oracles_testing.h"

namespace {

constexpr size_t kJpegBufferSize = 4096;
// Rows handed to the library per call: enough for a whole band of 2 x 2 subsampled blocks.
constexpr int32_t kRowsPerCall = 16;

thread_local bool t_rowCopyForTesting = false;

// Joins libjpeg's destination manager to a CxStream through a 4096-byte buffer.
struct JpegStreamAdaptor {
    jpeg_destination_mgr destination;
    CxStream* stream;
    JOCTET* buffer;
};

void JpegDestInit(j_compress_ptr cinfo) {
    auto* a = reinterpret_cast<JpegStreamAdaptor*>(cinfo->dest);
    a->destination.next_output_byte = a->buffer;
    a->destination.free_in_buffer = kJpegBufferSize;
}

boolean JpegDestEmpty(j_compress_ptr cinfo) {
    auto* a = reinterpret_cast<JpegStreamAdaptor*>(cinfo->dest);
    if (a->stream->Write(a->buffer, 1, kJpegBufferSize) != kJpegBufferSize) ERREXIT(cinfo, JERR_FILE_WRITE);
    a->destination.next_output_byte = a->buffer;
    a->destination.free_in_buffer = kJpegBufferSize;
    return TRUE;
}

void JpegDestTerm(j_compress_ptr cinfo) {
    auto* a = reinterpret_cast<JpegStreamAdaptor*>(cinfo->dest);
    const size_t n = kJpegBufferSize - a->destination.free_in_buffer;
    // A short last write is as much a failure as none at all.
    if (n > 0 && a->stream->Write(a->buffer, 1, n) != n) ERREXIT(cinfo, JERR_FILE_WRITE);
    a->stream->Flush();
    if (a->stream->Error()) ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct JpegJob {
    const CxImage* image;
    CxStream* stream;
    bool grey;
    char* errorText;
};

// Holds only plain data across the recovery point: a longjmp must not skip destructors.
bool CompressJpeg(const JpegJob& job) {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    JpegStreamAdaptor adaptor;
    std::memset(&adaptor, 0, sizeof(adaptor));
    adaptor.stream = job.stream;

    cinfo.err = InitJpegErrorManager(err, job.errorText);
    adaptor.buffer = static_cast<JOCTET*>(std::malloc(kJpegBufferSize));
    if (!adaptor.buffer) {
        std::strcpy(job.errorText, "Insufficient memory");
        return false;
    }

    if (setjmp(err.recovery)) {
        jpeg_destroy_compress(&cinfo);
        std::free(adaptor.buffer);
        return false;
    }

    jpeg_create_compress(&cinfo);
    adaptor.destination.init_destination = JpegDestInit;
    adaptor.destination.empty_output_buffer = JpegDestEmpty;
    adaptor.destination.term_destination = JpegDestTerm;
    cinfo.dest = &adaptor.destination;

    const CxImage& img = *job.image;
    cinfo.image_width = JDIMENSION(img.Width());
    cinfo.image_height = JDIMENSION(img.Height());
    cinfo.input_components = job.grey ? 1 : 3;
    // The bitmap's own channel order, which libjpeg-turbo converts exactly as it converts RGB.
    const bool copyRows = t_rowCopyForTesting;
    cinfo.in_color_space = job.grey ? JCS_GRAYSCALE : (copyRows ? JCS_RGB : JCS_EXT_BGR);

    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, img.Info().quality, TRUE);
    cinfo.density_unit = 1;
    // The density fields hold 16 bits: a finer resolution is written as the finest they can
    // carry, not cut to its low bits.
    cinfo.X_density = UINT16(std::clamp<int32_t>(img.Info().xDpi, 0, 0xFFFF));
    cinfo.Y_density = UINT16(std::clamp<int32_t>(img.Info().yDpi, 0, 0xFFFF));

    jpeg_start_compress(&cinfo, TRUE);

    const bool packed = img.ColorsUsed() != 0 && img.Bpp() < 8;
    if (packed || copyRows) {
        // A packed row widens to one byte a pixel: more than its stored bytes.
        const uint32_t rowSize = img.RowSize();
        const JDIMENSION samples = std::max<JDIMENSION>(rowSize, JDIMENSION(img.Width()));
        JSAMPARRAY row =
            (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, samples, 1);
        for (int32_t y = img.Height() - 1; y >= 0 && cinfo.next_scanline < cinfo.image_height; --y) {
            if (packed) {
                // A 1- or 4-bit grey ramp: one 8-bit sample per pixel, taken from its index.
                for (int32_t x = 0; x < img.Width(); ++x)
                    row[0][x] = img.PixelIndexAt(x, y);
            } else {
                std::memcpy(row[0], img.PixelRowAt(y), rowSize);
                if (!job.grey) CxImage::SwapRedBlue(row[0], size_t(img.Width()) * 3);
            }
            jpeg_write_scanlines(&cinfo, row, 1);
        }
    } else {
        // The bitmap's rows themselves, bottom-up in memory and so given in reverse; the library
        // only reads them.
        JSAMPROW rows[kRowsPerCall];
        while (cinfo.next_scanline < cinfo.image_height) {
            const JDIMENSION first = cinfo.next_scanline;
            const int32_t count = int32_t(std::min<JDIMENSION>(kRowsPerCall, cinfo.image_height - first));
            for (int32_t i = 0; i < count; ++i)
                rows[i] = const_cast<JSAMPLE*>(img.PixelRowAt(img.Height() - 1 - int32_t(first) - i));
            // Our destination never suspends, so every call takes rows; should one take none,
            // finishing reports the missing rows instead of this loop spinning.
            if (jpeg_write_scanlines(&cinfo, rows, JDIMENSION(count)) == 0) break;
        }
    }

    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::free(adaptor.buffer);
    return true;
}

} // namespace

void SetJpegRowCopyForTesting(bool copy) {
    t_rowCopyForTesting = copy;
}

bool CxJpegWriter::WriteJpeg(CxStream& stream) {
    if (CheckEncodable(&stream)) return false;
    if (ColorsUsed() && !HasGreyPalette()) {
        SetLastError("JPEG can save only RGB or GreyScale images");
        return false;
    }
    JpegJob job{this, &stream, ColorsUsed() != 0, m_info.lastError};
    return CompressJpeg(job);
}
