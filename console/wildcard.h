#pragma once

#include <string>
#include <vector>

namespace qv {

// Matches a file name against a pattern of '*' (any run of characters) and '?' (one character),
// ignoring ASCII case. A trailing ".*" also matches names without a dot (a hidden name's leading
// dot aside), so "*.*" matches all visible names and ".*.*" all hidden ones. A name starting with "." matches
// only a pattern starting with "."; "." and ".." match nothing.
bool MatchWildcard(const std::string& pattern, const std::string& name);

// The names of the regular files in `folder` (empty: the working folder) that match `pattern`,
// sorted by name, taken once before anything is written there.
std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern);

} // namespace qv
