#pragma once

#include <string>
#include <utility>
#include <vector>

// The texts by number of the image list, output folder and ready pages, in UTF-8 as the program
// shows them; the window side loads them into the wizard's string table.
namespace qv {

const std::vector<std::pair<int, const char*>>& PageTexts();
// The text of `id`; empty for a number not held here.
std::string PageText(int id);

} // namespace qv
