#pragma once

#include <string>
#include <vector>

// Where the optimizer finds what it opens beside itself (the batch wizard, the help page) and
// how it starts another program.
namespace qv {

// The distributor's home page.
extern const char* const kHomePageAddress;

// The running program's folder with its trailing '/'; empty when it cannot be told.
std::string ProgramFolder();

// The batch wizard beside the program in `folder` when it is there and may be run, else the bare
// name "QvWizard", which a start then looks up on PATH.
std::string BatchWizardProgram(const std::string& folder);

// "Help/default.htm" in `folder` when it exists, else the installed layout's
// "../share/quorvane/Help/default.htm" from there.
std::string HelpPagePath(const std::string& folder);

// Starts argv[0] (looked up on PATH when it holds no '/') with these arguments as a process of its
// own, without a shell and without waiting; its end is collected in the background. False when it
// could not be started.
bool StartProgram(const std::vector<std::string>& argv);

} // namespace qv
