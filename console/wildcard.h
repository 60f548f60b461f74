#pragma once

#include <string>
#include <vector>

// Matches a file name against a pattern of '*' (any run of characters) and '?' (one character),
// ignoring ASCII case. A trailing ".*" also matches names without a dot, so "*.*" matches all.
bool MatchWildcard(const std::string& pattern, const std::string& name);

// The names of the regular files in `folder` (empty: the working folder) that match `pattern`,
// sorted by name, taken once before anything is written there. "." and ".." never match.
std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern);
