/*
 * Tests three conversion helpers. OutputNameFor turns a typed output into a path. PrepareForFormat
 * sets an image's quality byte, depth and GIF codec option. ConvertFile reads one input, prepares
 * it, writes it and reports progress on a stream. ConvertFileTest gives each test a fresh
 * temporary folder holding a 24 x 16 PPM and removes the folder afterwards. The tests pin the
 * exact German lines for a success and for each way a run can fail: an input that cannot be
 * reached, one that cannot be loaded, a save that fails, and an output that is the input itself.
 * They also check that ConvertFile returns 1 on success and 0 otherwise. A last test counts
 * pictures through the picture hook to show that a JPEG target that is too wide is refused right
 * after reading.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ostream>

#include "console/convert_file.h"
#include "console_fixtures.h"
#include "imaging/picture_hook.h"
#include "imaging/ximage.h"
#include "support/test_images.h"

namespace {

using qvconsole_test::CapturedStream;
using qvconsole_test::MakePpm;

// The input path, the output as typed (a format word or a path), the format it names, and the path
// OutputNameFor must return.
struct NameCase {
    const char* input;
    const char* output;
    int format;
    const char* written;
};

// Gives each parameter a readable name in gtest's failure messages instead of a dump of the
// struct's bytes.
std::ostream& operator<<(std::ostream& out, const NameCase& c) {
    return out << c.input << " " << c.output;
}

class OutputNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(OutputNameTest, FormatWordsWriteNextToTheInput) {
    const NameCase& c = GetParam();
    EXPECT_EQ(qv::OutputNameFor(c.input, c.output, c.format), c.written);
}

// A word replaces only the last extension, so "photo.final.tif" becomes "photo.final.j2k". A word
// is written in lower case, so "JPG" gives ".jpg". A name without a dot gets the extension
// appended, and "/d/.bmp" still counts as having one. A path is returned as typed, even in upper
// case or in another folder.
INSTANTIATE_TEST_SUITE_P(Names, OutputNameTest,
                         testing::Values(NameCase{"/img/a.bmp", "png", FORMAT_PNG, "/img/a.png"},
                                         NameCase{"/img/a.bmp", "JPG", FORMAT_JPEG, "/img/a.jpg"},
                                         NameCase{"rel/photo.final.tif", "j2k", FORMAT_J2K,
                                                  "rel/photo.final.j2k"},
                                         NameCase{"noext", "gif", FORMAT_GIF, "noext.gif"},
                                         NameCase{"/d/.bmp", "jpg", FORMAT_JPEG, "/d/.jpg"},
                                         NameCase{"/img/a.bmp", "out/b.png", FORMAT_PNG, "out/b.png"},
                                         NameCase{"/img/a.bmp", "B.PNG", FORMAT_PNG, "B.PNG"}));

// The format, the quality number passed in, and the quality byte the image must hold afterwards.
struct QualityCase {
    int format;
    int quality;
    uint8_t byte;
};

std::ostream& operator<<(std::ostream& out, const QualityCase& c) {
    return out << "format " << c.format << " quality " << c.quality;
}

class QualityByteTest : public testing::TestWithParam<QualityCase> {};

// The ramp is loaded at 8 bits and bits 8 is passed, yet the expected depth is 24: these two
// targets always get true colour.
TEST_P(QualityByteTest, SetsTheQualityByteAndTrueColor) {
    CxImage image;
    qvtest::MakeGreyRamp8(image, 8, 4);
    qv::PrepareForFormat(image, GetParam().format, GetParam().quality, 1, 8);
    EXPECT_EQ(image.Quality(), GetParam().byte);
    EXPECT_EQ(image.Bpp(), 24u);
}

// For both formats -1 gives 75. Other numbers map differently by format: JPEG keeps 30 and turns
// 300 into 44, while J2K turns 50 into 55, 300 into 255 and 0 into 3.
INSTANTIATE_TEST_SUITE_P(Levels, QualityByteTest,
                         testing::Values(QualityCase{FORMAT_JPEG, 30, 30}, QualityCase{FORMAT_JPEG, 300, 44},
                                         QualityCase{FORMAT_JPEG, -1, 75}, QualityCase{FORMAT_J2K, 50, 55},
                                         QualityCase{FORMAT_J2K, 300, 255}, QualityCase{FORMAT_J2K, 0, 3},
                                         QualityCase{FORMAT_J2K, -1, 75}));

// Bits 8 turns a 24-bit picture into 8 bits, and bits 24 raises a palette picture to 24. Any other
// bits value keeps the loaded depth: 24 stays 24 and 4 stays 4.
TEST(PrepareForFormat, PaletteTargetsTakeTheirDepthFromBits) {
    struct Case {
        int format;
        uint32_t loadedBits;
        int bits;
        uint32_t preparedBits;
    };
    const Case cases[] = {
        {FORMAT_GIF, 24, 8, 8},  {FORMAT_PNG, 24, 8, 8},   {FORMAT_GIF, 8, 24, 24},
        {FORMAT_PNG, 4, 24, 24}, {FORMAT_PNG, 24, 16, 24}, {FORMAT_GIF, 4, 16, 4},
    };
    for (const Case& c : cases) {
        CxImage image;
        // Only a loaded depth of 24 means true colour; any other depth builds a palette picture
        // with that many bits.
        if (c.loadedBits == 24)
            qvtest::MakeGradient24(image, 16, 8);
        else
            qvtest::MakePaletteImage(image, 16, 8, c.loadedBits);
        // The option is set to LZW first, so the later check proves that PrepareForFormat resets
        // it rather than finding it already at run-length.
        image.Info().codecOption = GIF_LZW;
        qv::PrepareForFormat(image, c.format, 60, 1, c.bits);
        EXPECT_EQ(image.Bpp(), c.preparedBits) << c.format << " " << c.loadedBits << " " << c.bits;
        EXPECT_EQ(image.Info().codecOption, GIF_RUNLENGTH);
        // Quality 60 is passed, yet 75 is expected: for these palette targets the quality number
        // is not used.
        EXPECT_EQ(image.Quality(), 75);
    }
}

class ConvertFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_input = m_folder + "/in.ppm";
        ASSERT_TRUE(qvtest::WriteWholeFile(m_input, MakePpm(24, 16)));
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    // Every call through this helper uses quality 60, dither 1 and 8 bits, and writes to the
    // fixture's captured stream.
    int Convert(const std::string& input, const std::string& output, int format) {
        return qv::ConvertFile(input.c_str(), output.c_str(), format, 60, 1, 8, m_capture.Stream());
    }

    std::string m_folder;
    std::string m_input;
    CapturedStream m_capture;
};

TEST_F(ConvertFileTest, WritesTheFileAndPrintsTwoLines) {
    // The word "jpg" puts the output next to the input, so the expected path is the folder plus
    // "in.jpg".
    ASSERT_EQ(Convert(m_input, "jpg", FORMAT_JPEG), 1);
    EXPECT_EQ(m_capture.Text(),
              "Lese " + m_input + "... ERFOLGREICH!\nSchreibe " + m_folder + "/in.jpg... ERFOLGREICH!\n");
    // Read the result back with libjpeg itself.
    FILE* file = std::fopen((m_folder + "/in.jpg").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // libjpeg's standard error manager ends the process on a fatal error. Only the header is read,
    // which is enough to check the stored size.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 24u);
    EXPECT_EQ(info.image_height, 16u);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
}

// Three inputs that cannot be opened: a missing file, a name longer than PATH_MAX, and the empty
// string.
TEST_F(ConvertFileTest, AMissingInputPrintsOnlyTheAccessError) {
    const std::string tooLong = m_folder + "/" + std::string(PATH_MAX, 'x') + ".ppm";
    for (const std::string& missing : {m_folder + "/missing.bmp", tooLong, std::string()}) {
        CapturedStream capture;
        EXPECT_EQ(qv::ConvertFile(missing.c_str(), "jpg", FORMAT_JPEG, 60, 1, 8, capture.Stream()), 0);
        // No "Lese" line comes before this error: the run stops before any loading is reported.
        EXPECT_EQ(capture.Text(), "FEHLER: Zugriff nicht möglich \"" + missing + "\" als Eingabe!\n");
    }
}

// Each of these exists but does not load: a folder, a FIFO, bytes that are not an image, a PPM
// header of 100000 x 100000 with no pixel data, an empty file, and a PPM cut in half.
TEST_F(ConvertFileTest, InputsThatCannotBeLoadedPrintTheLoadError) {
    const std::string fifo = m_folder + "/pipe.ppm";
    // No process ever writes to the FIFO; the test expects it to be reported as a load failure
    // like the others.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string garbage = m_folder + "/garbage.ppm";
    ASSERT_TRUE(qvtest::WriteWholeFile(garbage, {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'}));
    const std::string huge = m_folder + "/huge.ppm";
    const std::string hugeHeader = "P6\n100000 100000\n255\n";
    ASSERT_TRUE(qvtest::WriteWholeFile(huge, std::vector<uint8_t>(hugeHeader.begin(), hugeHeader.end())));
    const std::string empty = m_folder + "/empty.ppm";
    ASSERT_TRUE(qvtest::WriteWholeFile(empty, {}));
    const std::string truncated = m_folder + "/truncated.ppm";
    std::vector<uint8_t> bytes = MakePpm(24, 16);
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(qvtest::WriteWholeFile(truncated, bytes));

    for (const std::string& input : {m_folder, fifo, garbage, huge, empty, truncated}) {
        CapturedStream capture;
        EXPECT_EQ(qv::ConvertFile(input.c_str(), "jpg", FORMAT_JPEG, 60, 1, 8, capture.Stream()), 0) << input;
        EXPECT_EQ(capture.Text(), "Lese " + input + "... FEHLGESCHLAGEN!!\n\nFEHLER: \"" + input +
                                      "\" laden fehlgeschlagen als Eingabe!\n");
    }
    struct stat st;
    // A failed load leaves no output behind: no garbage.jpg was made.
    EXPECT_NE(stat((m_folder + "/garbage.jpg").c_str(), &st), 0);
}

TEST_F(ConvertFileTest, ASaveThatCannotBeDoneNamesTheOutputAsTyped) {
    const std::string tooLong = m_folder + "/" + std::string(PATH_MAX, 'x') + ".jpg";
    // A missing chain of folders, a path that uses the input file as a folder, and a name longer
    // than PATH_MAX; each error line repeats the output exactly as typed.
    const std::string cases[] = {m_folder + "/no/such/folder/out.jpg", m_input + "/out.jpg", tooLong};
    for (const std::string& output : cases) {
        CapturedStream capture;
        EXPECT_EQ(qv::ConvertFile(m_input.c_str(), output.c_str(), FORMAT_JPEG, 60, 1, 8, capture.Stream()),
                  0);
        EXPECT_EQ(capture.Text(), "Lese " + m_input + "... ERFOLGREICH!\nSchreibe " + output +
                                      "... FEHLGESCHLAGEN!!\n\nFEHLER: Schreiben fehlgeschlagen \"" + output +
                                      "\" als Ausgabe.\n");
    }
}

TEST_F(ConvertFileTest, NeverWritesOntoItsOwnInput) {
    // Content decides the format on loading, so a PPM named .jpg converts "to itself".
    const std::string disguised = m_folder + "/photo.jpg";
    const std::vector<uint8_t> original = MakePpm(24, 16);
    ASSERT_TRUE(qvtest::WriteWholeFile(disguised, original));
    const std::string hardLink = m_folder + "/hard.jpg";
    ASSERT_EQ(link(disguised.c_str(), hardLink.c_str()), 0);
    const std::string softLink = m_folder + "/soft.jpg";
    // The link target is relative, so it resolves inside the folder that holds the link.
    ASSERT_EQ(symlink("photo.jpg", softLink.c_str()), 0);

    const std::pair<std::string, std::string> cases[] = {
        {"jpg", disguised}, {disguised, disguised}, {hardLink, hardLink}, {softLink, softLink}};
    for (const auto& [output, shown] : cases) {
        CapturedStream capture;
        EXPECT_EQ(qv::ConvertFile(disguised.c_str(), output.c_str(), FORMAT_JPEG, 60, 1, 8, capture.Stream()),
                  0);
        EXPECT_EQ(capture.Text(), "Lese " + disguised + "... ERFOLGREICH!\nSchreibe " + shown +
                                      "... FEHLGESCHLAGEN!!\n\nFEHLER: Schreiben fehlgeschlagen \"" + output +
                                      "\" als Ausgabe.\n");
    }
    // After all four refusals the input's bytes must be unchanged.
    EXPECT_EQ(qvtest::ReadWholeFile(disguised), original);
}

TEST_F(ConvertFileTest, AFormatWithoutAWriterFailsLikeAnyWrite) {
    const std::string output = m_folder + "/x.out";
    // FORMAT_UNKNOWN has no writer. The output is an explicit path, so it is printed as given.
    EXPECT_EQ(Convert(m_input, output, FORMAT_UNKNOWN), 0);
    EXPECT_EQ(m_capture.Text(), "Lese " + m_input + "... ERFOLGREICH!\nSchreibe " + output +
                                    "... FEHLGESCHLAGEN!!\n\n"
                                    "FEHLER: Schreiben fehlgeschlagen \"" +
                                    output + "\" als Ausgabe.\n");
}

} // namespace

namespace {

// A picture hook that adds one to the int behind `context` for each picture wider than 65500. It
// returns true on every call.
bool CountPicture(void* context, int64_t width, int64_t) {
    if (width > 65500) ++*static_cast<int*>(context);
    return true;
}

// A picture wider than JPEG can hold is refused before it is raised to 24 bits for it: for a
// large picture that conversion alone costs seconds and hundreds of megabytes.
TEST(ConvertFileSizeLimit, TooWideForTheTargetIsRefusedBeforeTheConversion) {
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    CxImage wide(FORMAT_UNKNOWN);
    // 65501 is one pixel above the 65500 limit that the expected error names.
    qvtest::MakePaletteImage(wide, 65501, 2, 8);
    const std::string input = folder + "/wide.bmp";
    // Stored as an 8-bit palette BMP, so reading it back makes only the narrow palette picture,
    // not a 24-bit one.
    ASSERT_TRUE(qvtest::WriteKitFile(wide, input, FORMAT_BMP));

    int pictures = 0;
    // The hook is set for this one call and cleared right after, so no other code adds to the
    // count. A count of exactly 1 shows that no 24-bit copy of the wide picture was made.
    SetPictureHook(CountPicture, &pictures);
    CapturedStream out, errors;
    // This overload takes a second stream, which receives the reason line naming the output path.
    EXPECT_EQ(qv::ConvertFile(input.c_str(), "jpg", FORMAT_JPEG, 60, 1, 8, out.Stream(), errors.Stream()), 0);
    SetPictureHook(nullptr, nullptr);
    EXPECT_EQ(pictures, 1) << "only the reading makes the picture";
    EXPECT_NE(out.Text().find("Schreibe " + folder + "/wide.jpg... FEHLGESCHLAGEN!!\n"), std::string::npos)
        << out.Text();
    EXPECT_EQ(errors.Text(), folder + "/wide.jpg: Maximum supported image dimension is 65500 pixels\n");
    struct stat st;
    // The refused write leaves no wide.jpg behind.
    EXPECT_NE(stat((folder + "/wide.jpg").c_str(), &st), 0);
    qvtest::RemoveTree(folder);
}

} // namespace
