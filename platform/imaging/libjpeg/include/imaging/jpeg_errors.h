#pragma once

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

// libjpeg's standard error manager with a recovery point: an error formats the library's message
// into `message` (at least 256 bytes) and returns to `recovery`; warnings are never printed.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    jmp_buf recovery;
    char* message;
};

// Sets up `err` and returns the manager to hang on the codec object; the caller then sets the
// recovery point with setjmp(err.recovery).
jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& err, char* message);
