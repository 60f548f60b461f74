#pragma once

#include <string>

namespace qv {

// The program's command line as one text, as the console shows it (options are taken from the
// arguments themselves, never from this text): the arguments joined by single blanks, program name
// first. An argument holding a blank but no double quote is quoted so that the option parser
// gives it back whole: "/name:value" (or "-name:value") becomes /name:"value", any other such
// argument "argument".
std::string RebuildCommandLine(int argc, const char* const* argv);

} // namespace qv
