#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv {

// A program's texts by number, UTF-8, in the order its one table lists them.
using NumberedTexts = std::vector<std::pair<int, const char*>>;

// The text of `id` in `texts`; empty for a number not held there.
std::string NumberedText(const NumberedTexts& texts, int id);

} // namespace qv
