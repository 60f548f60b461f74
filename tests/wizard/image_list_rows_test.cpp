/*
 * The helpers build rows with only the name, size and folder texts set, plus an image number that
 * follows each row through sorts and removals. Images reads those numbers back in list order, so
 * every order check compares lists of numbers. The tests cover the free text functions, a row made
 * from a real file before and after the file is deleted, the message listing files that could not
 * be added, header sorting and removal.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "support/test_images.h"
#include "wizard/image_list.h"

// The image list's column texts, its sort rule and orders, removal and the paths it gives.
namespace {

using qv::ImageList;
using qv::ImageRow;

// The image number does not take part in the sort; it only identifies the row.
ImageRow Row(const char* name, const char* size, const char* folder, int image) {
    ImageRow row;
    row.texts[qv::kColName] = name;
    row.texts[qv::kColSize] = size;
    row.texts[qv::kColFolder] = folder;
    row.image = image;
    return row;
}

std::vector<int> Images(const ImageList& list) {
    std::vector<int> images;
    for (size_t i = 0; i < list.Count(); ++i)
        images.push_back(list.Row(i).image);
    return images;
}

TEST(ImageListRows, ColumnTexts) {
    // The type text is the last extension in upper case with trailing spaces dropped, followed by
    // " Bild"; a name with no extension gives an empty extension.
    EXPECT_EQ(qv::TypeText("photo.jpg"), "JPG Bild");
    EXPECT_EQ(qv::TypeText("a.b.Tif "), "TIF Bild");
    EXPECT_EQ(qv::TypeText("noext"), " Bild");
    EXPECT_EQ(qv::DimensionsText(200, 100), "200 x 100");
    // The folder keeps its trailing slash, and spaces and ampersands pass through unchanged.
    EXPECT_EQ(qv::FolderOfPath("/home/u/a b&c/x.png"), "/home/u/a b&c/");
    EXPECT_EQ(qv::NameOfPath("/home/u/a b&c/x.png"), "x.png");
    // A backslash is an ordinary character of a Linux name.
    EXPECT_EQ(qv::NameOfPath("/tmp/a\\b.png"), "a\\b.png");

    // tzset makes the new TZ take effect. The same instant is 22:13 in UTC and one hour later in
    // Berlin, shown as day/month/year hours:minutes.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(qv::ModifiedText(std::time_t(1700000000)), "14/11/2023 22:13");
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    EXPECT_EQ(qv::ModifiedText(std::time_t(1700000000)), "14/11/2023 23:13");
    // This leaves TZ unset, so later tests use the system's zone.
    unsetenv("TZ");
    tzset();
}

TEST(ImageListRows, RowOfAFileOnDisk) {
    const std::string folder = qvtest::MakeTempFolder();
    const std::string path = folder + "/Bild 1.PNG";
    // 3000 bytes gives floor(3000/1024)+1 = 3 KB in the size column.
    std::ofstream(path) << std::string(3000, 'x');
    // The file's modification time is fixed so the column can be compared with ModifiedText of the
    // same instant.
    utimbuf times{1700000000, 1700000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    const ImageRow row = qv::MakeImageRow(path, 640, 480, 3);
    EXPECT_EQ(row.texts[qv::kColName], "Bild 1.PNG");
    EXPECT_EQ(row.texts[qv::kColSize], "3 KB");
    EXPECT_EQ(row.texts[qv::kColType], "PNG Bild");
    EXPECT_EQ(row.texts[qv::kColModified], qv::ModifiedText(1700000000));
    EXPECT_EQ(row.texts[qv::kColDimensions], "640 x 480");
    EXPECT_EQ(row.texts[qv::kColFolder], folder + "/");
    EXPECT_EQ(row.image, 3);
    // Gone since: size and time stay empty.
    qvtest::RemoveTree(folder);
    // Once the file is gone, the size and time columns stay empty; the name, folder and dimensions
    // still come from the path and the arguments.
    const ImageRow gone = qv::MakeImageRow(path, 1, 1, 0);
    EXPECT_EQ(gone.texts[qv::kColSize], "");
    EXPECT_EQ(gone.texts[qv::kColModified], "");
}

// Only file names are listed, never folders. The wording switches between singular and plural, and
// after five names the rest are counted: 7 files give 5 names plus "und 2 weitere".
TEST(ImageListRows, FilesNotAddedAreNamed) {
    EXPECT_EQ(qv::NotAddedText({"/a/b/notiz.txt"}),
              "Diese Datei lässt sich nicht als Bild laden: notiz.txt.");
    EXPECT_EQ(qv::NotAddedText({"/a/x.jpg", "y.png"}),
              "Diese Dateien lassen sich nicht als Bild laden: x.jpg, y.png.");
    std::vector<std::string> many;
    for (int i = 1; i <= 7; ++i)
        many.push_back("/f/" + std::to_string(i) + ".gif");
    EXPECT_EQ(
        qv::NotAddedText(many),
        "Diese Dateien lassen sich nicht als Bild laden: 1.gif, 2.gif, 3.gif, 4.gif, 5.gif und 2 weitere.");
}

TEST(ImageListRows, HeaderClicksSortAsText) {
    ImageList list;
    list.Append(Row("b.jpg", "9 KB", "/x/", 0));
    list.Append(Row("A.jpg", "10 KB", "/x/", 1));
    list.Append(Row("c.jpg", "9 KB", "/x/", 2));
    struct Click {
        int column, button;
        bool header;
        bool sorted;
        std::vector<int> order;
        bool ascending;
    };
    // Ties are kept from the previous order: sorting {1,2,0} descending by size puts the two "9
    // KB" rows first, as 2 then 0.
    const Click clicks[] = {
        {qv::kColName, 0, true, true, {1, 0, 2}, true},   // case does not count
        {qv::kColName, 0, true, true, {2, 0, 1}, false},  // the same heading again turns it round
        {qv::kColSize, 0, true, true, {1, 2, 0}, true},   // another heading: ascending; "10 KB" < "9 KB"
        {qv::kColSize, 1, false, true, {2, 0, 1}, false}, // the header's menu: descending, ties kept
        {qv::kColName, 2, true, false, {2, 0, 1}, false}, // the middle button sorts nothing
    };
    for (const Click& c : clicks) {
        EXPECT_EQ(list.ClickHeader(c.column, c.button, c.header), c.sorted);
        EXPECT_EQ(Images(list), c.order) << c.column << "/" << c.button;
        EXPECT_EQ(list.SortAscending(), c.ascending);
    }
    // Rows added after a sort go to the end.
    list.Append(Row("a.jpg", "1 KB", "/x/", 3));
    EXPECT_EQ(Images(list), (std::vector<int>{2, 0, 1, 3}));
}

TEST(ImageListRows, RemoveAndPaths) {
    ImageList list;
    list.Append(Row("a.jpg", "", "/p/", 0));
    list.Append(Row("a.jpg", "", "/p/", 1)); // the same file twice: two rows
    list.Append(Row("b.png", "", "/q", 2));
    list.Append(Row("c.gif", "", "/r/", 3));
    // A slash is added between folder and name when the folder lacks one, as "/q" does.
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/p/a.jpg", "/p/a.jpg", "/q/b.png", "/r/c.gif"}));
    // Indices refer to the rows before removal, and repeats count once, so rows 0 and 3 go and
    // images 1 and 2 stay.
    list.Remove({3, 0, 3});
    EXPECT_EQ(Images(list), (std::vector<int>{1, 2}));
    list.Remove({});
    EXPECT_EQ(list.Count(), 2u);
}

} // namespace
