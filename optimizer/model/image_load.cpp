/*
 * Loads a picture file through the imaging kit and, when that fails, finds out why and builds a
 * message for the user that names the file. LoadImageFile tries the kit first; only on failure
 * does Classify open the file again, read its head and choose between unreadable, not an image,
 * too large and undecodable.
 */
#include "optimizer/image_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "imaging/codec_table.h"

namespace qv {

namespace {

// The kit's error text for a size beyond its limits (CheckImageLimits).
constexpr const char* kKitTooLargeText = "Image too large";

std::string Quoted(const std::string& path) {
    // The path is set between low and high typographic quotation marks.
    return "\u201E" + path + "\u201C";
}

LoadOutcome Failed(LoadFailure failure, const std::string& path, const std::string& detail) {
    LoadOutcome outcome;
    outcome.failure = failure;
    switch (failure) {
    case LoadFailure::Unreadable:
        outcome.message = "Die Datei " + Quoted(path) + " kann nicht gelesen werden (" + detail + ").";
        break;
    case LoadFailure::NotAnImage:
        outcome.message = "Die Datei " + Quoted(path) + " ist kein Bild in einem lesbaren Format.";
        break;
    case LoadFailure::TooLarge:
        outcome.message = "Das Bild " + Quoted(path) +
                          " ist zu gro\u00DF (h\u00F6chstens 65535 Pixel je Seite und 268435456 Pixel).";
        break;
    case LoadFailure::Undecodable:
        outcome.message =
            "Die Datei " + Quoted(path) + " kann nicht als Bild gelesen werden (" + detail + ").";
        break;
    case LoadFailure::OutOfMemory:
        outcome.message = "Nicht genug Speicher f\u00FCr das Bild " + Quoted(path) + ".";
        break;
    // With no failure the message stays empty.
    case LoadFailure::None:
        break;
    }
    return outcome;
}

// Why the kit refused the file: looked at once more, without decoding, to name the cause.
LoadOutcome Classify(const std::string& path, const char* kitError) {
    // O_NONBLOCK keeps the open from waiting on a FIFO or device; anything but a regular file is
    // refused just after.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failed(LoadFailure::Unreadable, path, std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return Failed(LoadFailure::Unreadable, path, "keine gew\u00F6hnliche Datei");
    }
    uint8_t head[kDetectHeadLength];
    const ssize_t n = read(fd, head, sizeof(head));
    // errno is saved before close, which may change it.
    const int readErrno = errno;
    close(fd);
    if (n < 0) return Failed(LoadFailure::Unreadable, path, std::strerror(readErrno));
    // The format check comes first, so a file whose head is not recognized is reported as not an
    // image whatever the kit said.
    if (DetectFormat(head, size_t(n)) == FORMAT_UNKNOWN) return Failed(LoadFailure::NotAnImage, path, "");
    // Only this exact kit text counts as too large; any other kit error is passed on as the
    // detail.
    if (std::strcmp(kitError, kKitTooLargeText) == 0) return Failed(LoadFailure::TooLarge, path, "");
    return Failed(LoadFailure::Undecodable, path, kitError[0] ? kitError : "unbekannter Fehler");
}

} // namespace

LoadOutcome LoadImageFile(CxImage& image, const std::string& path) {
    if (path.empty()) return Failed(LoadFailure::Unreadable, path, "kein Dateiname");
    if (image.LoadFile(path.c_str(), FORMAT_UNKNOWN)) return {};
    return Classify(path, image.LastError());
}

} // namespace qv
