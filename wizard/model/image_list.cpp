/*
 * Builds and keeps the rows of the image list: each row's texts come from a path and stat, and
 * ImageList rebuilds paths from the folder and name columns, removes rows by index and sorts by a
 * clicked column. Sorting compares the shown texts case-insensitively and keeps earlier order for
 * ties.
 */
#include "wizard/image_list.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "wizard/file_size_text.h"
#include "wizard/wizard_texts.h"

namespace qv {

namespace {

// Lowercases only ASCII capitals and compares other bytes as unsigned; on a shared prefix the
// shorter sorts first, so "abc" comes before "ABCd".
int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] - 'A' + 'a' : static_cast<unsigned char>(a[i]);
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] - 'A' + 'a' : static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

const std::array<ImageListColumn, kImageColumns>& ImageListColumns() {
    static const std::array<ImageListColumn, kImageColumns> columns = {{
        {1, 120, false},
        {2, 65, true},
        {3, 65, false},
        {4, 120, false},
        {5, 75, false},
        {6, 300, false},
    }};
    return columns;
}

// The folder keeps its trailing slash; a path without a slash has an empty folder and is its own
// name.
std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes the text from the last dot, trims blanks at both ends, drops dots and uppercases ASCII
// letters: "photo.jpg" gives "JPG", a space and WizardText(8); with no dot only the space and that
// text remain.
std::string TypeText(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    while (!ext.empty() && IsBlank(ext.back()))
        ext.pop_back();
    size_t start = 0;
    while (start < ext.size() && IsBlank(ext[start]))
        ++start;
    std::string type;
    for (size_t i = start; i < ext.size(); ++i) {
        const char c = ext[i];
        if (c == '.') continue;
        type += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    return type + " " + WizardText(8);
}

// Day/month/year hour:minute in local time; empty if the time cannot be converted.
std::string ModifiedText(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return std::string();
    char text[64];
    std::snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

std::string DimensionsText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Size and modified stay empty when stat fails; a non-regular file shows a size of 0 bytes.
ImageRow MakeImageRow(const std::string& path, int width, int height, int image) {
    ImageRow row;
    row.image = image;
    row.texts[kColName] = NameOfPath(path);
    std::uint64_t size = 0;
    if (GetFileSizeByPath(path, size)) row.texts[kColSize] = FormatFileSize(size);
    row.texts[kColType] = TypeText(row.texts[kColName]);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) row.texts[kColModified] = ModifiedText(st.st_mtime);
    row.texts[kColDimensions] = DimensionsText(width, height);
    row.texts[kColFolder] = FolderOfPath(path);
    return row;
}

std::string NotAddedTitle() {
    return "Nicht hinzugefügt";
}

// Names at most five files and counts the rest: seven paths give five names and " und 2 weitere".
std::string NotAddedText(const std::vector<std::string>& paths) {
    constexpr size_t kNamed = 5;
    std::string text = paths.size() == 1 ? "Diese Datei lässt sich nicht als Bild laden: "
                                         : "Diese Dateien lassen sich nicht als Bild laden: ";
    for (size_t i = 0; i < paths.size() && i < kNamed; ++i) {
        if (i) text += ", ";
        text += NameOfPath(paths[i]);
    }
    if (paths.size() > kNamed) text += " und " + std::to_string(paths.size() - kNamed) + " weitere";
    return text + ".";
}

// Sorted and deduplicated, then erased from the highest index down so lower indexes still point at
// their rows; indexes past the end are ignored. For {3,1,3}, row 3 goes, then row 1.
void ImageList::Remove(std::vector<size_t> indexes) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        if (*it < m_rows.size()) m_rows.erase(m_rows.begin() + std::ptrdiff_t(*it));
}

std::string ImageList::FilePath(size_t index) const {
    const ImageRow& row = Row(index);
    std::string path = row.texts[kColFolder];
    // FolderOfPath already ends in a slash; one is added only for a folder text without it.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + row.texts[kColName];
}

std::vector<std::string> ImageList::Paths() const {
    std::vector<std::string> paths;
    for (size_t i = 0; i < m_rows.size(); ++i)
        paths.push_back(FilePath(i));
    return paths;
}

bool ImageList::ClickHeader(int column, int button, bool headerAscending) {
    if (column < 0 || column >= kImageColumns) return false;
    // Button 0 flips the order on the same column and starts ascending on a new one; button 1
    // takes the header's order; any other button or column changes nothing.
    if (button == 0)
        m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    else if (button == 1)
        m_sortAscending = headerAscending;
    else
        return false;
    m_sortColumn = column;
    Sort(column, m_sortAscending);
    return true;
}

void ImageList::Sort(int column, bool ascending) {
    // Stable, so rows with equal texts keep the order of the previous sort.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, ascending](const ImageRow& a, const ImageRow& b) {
        const int c = CompareNoCase(a.texts[size_t(column)], b.texts[size_t(column)]);
        return ascending ? c < 0 : c > 0;
    });
}

} // namespace qv
