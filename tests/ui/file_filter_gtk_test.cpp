/*
 * Checks the helpers behind the GTK file dialog: ToGtkWildcard rewrites a filter string into the
 * form wx takes, FilterPatterns splits it into one pattern list per entry, MatchesAnyPattern tests
 * a file name against one list, and WithDefaultExtension appends an extension to a typed path. The
 * lists from FilterPatterns feed MatchesAnyPattern, so the entry indices used below follow the
 * order of entries in IMAGE_FILE_FILTER.
 */
#include <gtest/gtest.h>

#include "core/targets.h"
#include "ui/file_filter_model.h"

// File dialog filters for GTK: the form wx takes, patterns without regard to case, the default
// extension.
namespace {

TEST(FileFilter, GtkFormDropsTheClosingBarsAndWidensStarDotStar) {
    const std::string wildcard = qv::ToGtkWildcard(qv::IMAGE_FILE_FILTER);
    EXPECT_NE(wildcard.back(), '|');
    EXPECT_EQ(wildcard.find("||"), std::string::npos);
    const std::string tail = "|TIFF-Bilder (*.tif)|*.tif|Alle Dateien (*.*)|*";
    ASSERT_GE(wildcard.size(), tail.size());
    // The tail covers the last two entries: the closing "||" is gone and the final "*.*" pattern
    // became "*".
    EXPECT_EQ(wildcard.substr(wildcard.size() - tail.size()), tail);
    // Everything else stays as it was: the texts keep "*.*" and the first entry its sixteen patterns.
    EXPECT_EQ(wildcard.substr(0, wildcard.size() - 1) + "*.*||", std::string(qv::IMAGE_FILE_FILTER));

    EXPECT_EQ(qv::ToGtkWildcard("Palette Files (*.pal)|*.pal||"), "Palette Files (*.pal)|*.pal");
    // Only the pattern part is widened; the "(*.*)" in the description text stays as it was.
    EXPECT_EQ(qv::ToGtkWildcard("Alle (*.*)|*.gif;*.*||"), "Alle (*.*)|*.gif;*");
    EXPECT_EQ(qv::ToGtkWildcard(""), "");
}

TEST(FileFilter, PatternsOfEachEntry) {
    const auto lists = qv::FilterPatterns(qv::IMAGE_FILE_FILTER);
    // Thirteen entries; entry 4 holds the three JPEG 2000 patterns and entry 12, the last, only
    // the catch-all "*.*".
    ASSERT_EQ(lists.size(), 13u);
    EXPECT_EQ(lists[0].size(), 16u);
    EXPECT_EQ(lists[4], (std::vector<std::string>{"*.jp2", "*.jpc", "*.j2k"}));
    EXPECT_EQ(lists[12], (std::vector<std::string>{"*.*"}));
}

TEST(FileFilter, NamesMatchWithoutRegardToCase) {
    const auto lists = qv::FilterPatterns(qv::IMAGE_FILE_FILTER);
    struct Case {
        const char* name;
        size_t entry;
        bool matches;
    };
    // "README" matches "*.*" despite having no dot, while "jpg" misses "*.jpg", "a.tiff" misses
    // entry 11 and "bild.png.bak" misses entry 7, so a pattern must match the whole name.
    const Case cases[] = {
        {"PHOTO.JPG", 0, true}, {"photo.jpg", 3, true},     {"Photo.Jpg", 3, true}, {"PHOTO.JPG", 2, false},
        {"scan.J2K", 4, true},  {"a.tiff", 11, false},      {"jpg", 3, false},      {"README", 12, true},
        {"x.PNM", 8, true},     {"bild.png.bak", 7, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::MatchesAnyPattern(c.name, lists[c.entry]), c.matches) << c.name << " " << c.entry;
}

TEST(FileFilter, DefaultExtensionOnlyWhenNoneWasTyped) {
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    };
    // An extension is added only when the last path part has no dot: a trailing dot counts as a
    // typed extension, a dot in a folder name does not, a leading-dot name still gets one, and an
    // empty extension or a path ending in "/" leaves the path unchanged.
    const Case cases[] = {
        {"/tmp/bild", "JPG", "/tmp/bild.JPG"},
        {"/tmp/bild.png", "JPG", "/tmp/bild.png"},
        {"/tmp/bild.", "JPG", "/tmp/bild."},
        {"/tmp/my.folder/bild", "pal", "/tmp/my.folder/bild.pal"},
        {"/tmp/.hidden", "pal", "/tmp/.hidden.pal"},
        {"bild", "pal", "bild.pal"},
        {"/tmp/bild", "", "/tmp/bild"},
        {"/tmp/", "JPG", "/tmp/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::WithDefaultExtension(c.path, c.extension), c.result) << c.path;
}

} // namespace
