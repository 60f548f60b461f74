#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// The image list page's rows without any window: what each column of a row says, the order of
// the rows, the header's sort rule and the full paths the encoding run takes from them.
namespace qv {

enum ImageColumn { kColName, kColSize, kColType, kColModified, kColDimensions, kColFolder, kImageColumns };

struct ImageListColumn {
    int stringId; // its heading
    int width;    // pixels
    bool alignRight;
};
const std::array<ImageListColumn, kImageColumns>& ImageListColumns();

// The texts of each column for a file.
std::string FolderOfPath(const std::string& path); // up to and with its last '/'
std::string NameOfPath(const std::string& path);   // the name with its extension
std::string TypeText(const std::string& fileName); // "JPG Bild"; " Bild" without extension
std::string ModifiedText(std::time_t when);        // local "dd/mm/yyyy hh:mm"
std::string DimensionsText(int width, int height); // "200 x 100"

struct ImageRow {
    std::array<std::string, kImageColumns> texts;
    int image = 0; // the thumbnails' index in the three lists
};
// The row of a file of width × height pixels: its size and time read from the file now; a cell
// stays empty when that cannot be read.
ImageRow MakeImageRow(const std::string& path, int width, int height, int image);

// What the page tells when files of a selection cannot be listed (the kit loads no picture from
// them): a title, and a text naming the files, at most five of them and how many more.
std::string NotAddedTitle();
std::string NotAddedText(const std::vector<std::string>& paths);

class ImageList {
public:
    size_t Count() const { return m_rows.size(); }
    const ImageRow& Row(size_t index) const { return m_rows.at(index); }
    // A new row always goes to the end, also after a sort, also for a file listed already.
    void Append(ImageRow row) { m_rows.push_back(std::move(row)); }
    // Removes the rows at these indexes (any order, repeats ignored).
    void Remove(std::vector<size_t> indexes);

    // The row's full path: its folder, a '/' when the folder is not empty and lacks one, its name.
    std::string FilePath(size_t index) const;
    std::vector<std::string> Paths() const;

    // A click on a heading. Button 0 (left): the same column again turns the order round, another
    // column sorts ascending. Button 1 (right, after the header's own menu picked a direction):
    // sorts in `headerAscending`. Other buttons do nothing. True when the rows were sorted.
    bool ClickHeader(int column, int button, bool headerAscending = true);
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }
    // Sorts by the column's texts without regard to case; equal texts keep their order.
    void Sort(int column, bool ascending);

private:
    std::vector<ImageRow> m_rows;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};

} // namespace qv
