/*
 * Makes pictures with known pixels, writes them as PPM or PAM, and hands files to external tools
 * run as child processes, reading their netpbm output back as Picture values. Each tool call works
 * in its own temporary folder, removed afterwards whatever the outcome. Unusable tool paths become
 * empty, so callers see an empty result or a picture of width 0 and can skip. MaxColorDifference
 * then measures a reader's CxImage against the expected picture.
 */
#include "raster_fixtures.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvtest {

namespace {

// Sixteen opaque colours; MakeFewColorPicture picks by modulo colors, which must lie between 1 and
// 16.
const Rgba kColors[16] = {
    {255, 0, 0, 255},    {0, 255, 0, 255},    {0, 0, 255, 255},     {255, 255, 0, 255},
    {0, 255, 255, 255},  {255, 0, 255, 255},  {128, 64, 32, 255},   {10, 20, 30, 255},
    {200, 100, 50, 255}, {5, 5, 5, 255},      {250, 250, 250, 255}, {90, 0, 90, 255},
    {30, 160, 90, 255},  {160, 160, 40, 255}, {70, 70, 200, 255},   {220, 180, 200, 255}};

std::string ToolPath(const char* configured) {
    std::string path = configured ? configured : "";
    // A value that is empty, contains NOTFOUND or names no executable file counts as no tool.
    if (path.empty() || path.find("NOTFOUND") != std::string::npos || access(path.c_str(), X_OK) != 0)
        return {};
    return path;
}

Picture Blank(int32_t width, int32_t height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.resize(size_t(width) * size_t(height));
    return p;
}

} // namespace

Picture MakeFewColorPicture(int32_t width, int32_t height, int colors) {
    Picture p = Blank(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.pixels[size_t(y) * width + x] = kColors[(x + 3 * y) % colors];
    return p;
}

Picture MakeSmoothPicture(int32_t width, int32_t height) {
    Picture p = Blank(width, height);
    // Red rises across the width and green down the height; max(1, ...) keeps a one-pixel side
    // from dividing by zero. Blue wraps in the byte: x - y = 512 gives 256, stored as 0.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.pixels[size_t(y) * width + x] =
                Rgba{uint8_t(x * 255 / std::max(1, width - 1)), uint8_t(y * 255 / std::max(1, height - 1)),
                     uint8_t(128 + (x - y) / 4), 255};
    return p;
}

Picture MakeGreyPicture(int32_t width, int32_t height) {
    Picture p = Blank(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Wraps to a byte: the last column of row 1 gives 255 + 2 = 257, stored as 1.
            const uint8_t v = uint8_t((x * 255 / std::max(1, width - 1) + y * 2) & 0xFF);
            p.pixels[size_t(y) * width + x] = Rgba{v, v, v, 255};
        }
    return p;
}

Picture MakeAlphaPicture(int32_t width, int32_t height) {
    Picture p = MakeSmoothPicture(width, height);
    p.alpha = true;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.pixels[size_t(y) * width + x].a = uint8_t((x * 37 + y * 11) % 256);
    return p;
}

bool WriteNetpbm(const std::string& path, const Picture& picture) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Alpha needs a PAM with an RGB_ALPHA tuple type; otherwise a binary PPM.
    if (picture.alpha)
        std::fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                     picture.width, picture.height);
    else
        std::fprintf(f, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (const Rgba& c : picture.pixels) {
        std::fputc(c.r, f);
        std::fputc(c.g, f);
        std::fputc(c.b, f);
        if (picture.alpha) std::fputc(c.a, f);
    }
    // Success depends on fclose, so an error when the buffered bytes are flushed is reported.
    return std::fclose(f) == 0;
}

std::string ConvertProgram() {
    return ToolPath(QV_CONVERT_PROGRAM);
}
std::string PpmToPcxProgram() {
    return ToolPath(QV_PPMTOPCX_PROGRAM);
}

bool RunProgram(const std::vector<std::string>& argv, const std::string& stdinPath,
                const std::string& stdoutPath) {
    if (argv.empty()) return false;
    // The pointers borrow the strings in argv, which outlive the exec; execv needs the null at the
    // end.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // In the child, stdin and stdout come from the given files or /dev/null and stderr goes to
        // /dev/null; a file that cannot be opened ends the child with 127.
        const int in = stdinPath.empty() ? open("/dev/null", O_RDONLY) : open(stdinPath.c_str(), O_RDONLY);
        const int out = stdoutPath.empty() ? open("/dev/null", O_WRONLY)
                                           : open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // execv does no PATH search, so argv[0] must be a path; if it returns, the child exits
        // with 127.
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    // Only a normal exit with status 0 is success; a signal or any other status fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int MaxColorDifference(const CxImage& image, const Picture& picture) {
    if (!image.HasPixels() || image.Width() != picture.width || image.Height() != picture.height) return -1;
    int worst = 0;
    auto diff = [&worst](int a, int b) { worst = std::max(worst, std::abs(a - b)); };
    for (int32_t row = 0; row < picture.height; ++row)
        for (int32_t x = 0; x < picture.width; ++x) {
            // The image is read bottom-up here: in a picture of height 10, row 0 is image row 9.
            const int32_t y = picture.height - 1 - row;
            const RGBQUAD got = image.PixelColourAt(x, y);
            const Rgba want = picture.At(x, row);
            diff(got.rgbRed, want.r);
            diff(got.rgbGreen, want.g);
            diff(got.rgbBlue, want.b);
            if (picture.alpha) diff(image.AlphaAt(x, y), want.a);
        }
    return worst;
}

} // namespace qvtest

#include "test_images.h"

namespace qvtest {

std::vector<uint8_t> ConvertPicture(const Picture& picture, const std::vector<std::string>& options,
                                    const std::string& output) {
    const std::string convert = ConvertProgram();
    if (convert.empty()) return {};
    const std::string folder = MakeTempFolder();
    if (folder.empty()) return {};
    const std::string source = folder + (picture.alpha ? "/source.pam" : "/source.ppm");
    std::vector<uint8_t> bytes;
    if (WriteNetpbm(source, picture)) {
        std::vector<std::string> argv{convert, source};
        argv.insert(argv.end(), options.begin(), options.end());
        // Output "BMP3:out.bmp" splits into prefix "BMP3:" and name "out.bmp", and the last
        // argument becomes "BMP3:<folder>/out.bmp", keeping the format prefix in front of the
        // path.
        const size_t colon = output.find(':');
        const std::string prefix = colon == std::string::npos ? "" : output.substr(0, colon + 1);
        const std::string name = colon == std::string::npos ? output : output.substr(colon + 1);
        argv.push_back(prefix + folder + "/" + name);
        // The output file is read only when convert exited with 0.
        if (RunProgram(argv)) bytes = ReadWholeFile(folder + "/" + name);
    }
    RemoveTree(folder);
    return bytes;
}

} // namespace qvtest

namespace qvtest {

namespace {

// Parses an 8-bit PAM with RGB or RGB_ALPHA tuples.
Picture ParsePam(const std::vector<uint8_t>& b) {
    Picture p;
    std::string header;
    size_t at = 0;
    const std::string end = "ENDHDR\n";
    // Collects bytes until the header ends with ENDHDR and its newline; if it never does, at ends
    // one past the data and the checks below give an empty picture.
    for (; at < b.size(); ++at) {
        header.push_back(char(b[at]));
        if (header.size() >= end.size() && header.compare(header.size() - end.size(), end.size(), end) == 0)
            break;
    }
    ++at;
    int width = 0, height = 0, depth = 0, maxval = 0;
    auto field = [&header](const char* name) {
        // A name counts only at the start of a line and followed by a space; the value starts
        // after the newline, the name and the space, and a missing field reads as 0.
        const size_t i = header.find(std::string("\n") + name + " ");
        return i == std::string::npos ? 0 : std::atoi(header.c_str() + i + std::strlen(name) + 2);
    };
    width = field("WIDTH");
    height = field("HEIGHT");
    depth = field("DEPTH");
    maxval = field("MAXVAL");
    // Anything but 8-bit depth 3 or 4 with a full raster gives a picture of width 0.
    if (width <= 0 || height <= 0 || (depth != 3 && depth != 4) || maxval != 255 ||
        b.size() < at + size_t(width) * height * depth)
        return p;
    p.width = width;
    p.height = height;
    p.alpha = depth == 4;
    for (size_t i = 0; i < size_t(width) * height; ++i, at += depth)
        p.pixels.push_back(Rgba{b[at], b[at + 1], b[at + 2], uint8_t(depth == 4 ? b[at + 3] : 255)});
    return p;
}

} // namespace

Picture DecodeWithConvert(const std::vector<uint8_t>& bytes, const std::string& fileName, bool withAlpha) {
    const std::string convert = ConvertProgram();
    if (convert.empty()) return {};
    const std::string folder = MakeTempFolder();
    if (folder.empty()) return {};
    Picture picture;
    const std::string in = folder + "/" + fileName, out = folder + "/decoded.pam";
    // -depth 8 and -type force the 8-bit RGB or RGB_ALPHA PAM that ParsePam accepts; the .pam
    // extension picks the output format.
    if (WriteWholeFile(in, bytes) && RunProgram({convert, in, "-auto-orient", "-depth", "8", "-type",
                                                 withAlpha ? "TrueColorAlpha" : "TrueColor", out}))
        picture = ParsePam(ReadWholeFile(out));
    RemoveTree(folder);
    return picture;
}

} // namespace qvtest

namespace qvtest {

Picture DecodePcxWithNetpbm(const std::vector<uint8_t>& bytes) {
    const std::string encoder = PpmToPcxProgram();
    if (encoder.empty()) return {};
    // pcxtoppm is looked for in the folder that holds ppmtopcx.
    const std::string decoder = encoder.substr(0, encoder.rfind('/') + 1) + "pcxtoppm";
    const std::string folder = MakeTempFolder();
    if (folder.empty()) return {};
    Picture p;
    if (WriteWholeFile(folder + "/in.pcx", bytes) &&
        RunProgram({decoder, folder + "/in.pcx"}, {}, folder + "/out.ppm")) {
        const std::vector<uint8_t> b = ReadWholeFile(folder + "/out.ppm");
        int width = 0, height = 0, maxval = 0, used = 0;
        // Whitespace in the format also matches newlines, and %n records where maxval ends; one
        // separator byte follows. For "P6\n3 2\n255\n" used is 10 and the raster starts at 11.
        if (b.size() > 2 &&
            std::sscanf(reinterpret_cast<const char*>(b.data()), "P6 %d %d %d%n", &width, &height, &maxval,
                        &used) == 3 &&
            maxval == 255 && width > 0 && height > 0 &&
            b.size() >= size_t(used) + 1 + size_t(width) * height * 3) {
            p.width = width;
            p.height = height;
            for (size_t i = 0, at = size_t(used) + 1; i < size_t(width) * height; ++i, at += 3)
                p.pixels.push_back(Rgba{b[at], b[at + 1], b[at + 2], 255});
        }
    }
    RemoveTree(folder);
    return p;
}

} // namespace qvtest
