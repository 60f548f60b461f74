/*
 * Sends libjpeg's fatal errors into the caller's message buffer and back to its setjmp point, and
 * keeps warnings silent.
 */
#include "imaging/jpeg_errors.h"

namespace {

void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    // libjpeg formats up to JMSG_LENGTH_MAX characters, so the text is cut to fit the caller's 256
    // bytes.
    std::snprintf(err->message, 256, "%s", text);
    std::longjmp(err->recovery, 1);
}

void JpegOutputMessage(j_common_ptr) {}

} // namespace

jpeg_error_mgr* InitJpegErrorManager(JpegErrorManager& err, char* message) {
    jpeg_error_mgr* standard = jpeg_std_error(&err.standard);
    err.standard.error_exit = JpegErrorExit;
    err.standard.output_message = JpegOutputMessage;
    err.message = message;
    return standard;
}
