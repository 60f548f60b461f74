#pragma once

#include <string>
#include <vector>

// Where the optimizer finds the batch wizard it starts, and the home page it opens.
namespace qv {

// The distributor's home page.
extern const char* const kHomePageAddress;

// The running program's folder with its trailing '/'; empty when it cannot be told.
std::string ProgramFolder();

// The batch wizard beside the program in `folder` when it is there and may be run, else the bare
// name "QvWizard", which a start then looks up on PATH.
std::string BatchWizardProgram(const std::string& folder);

} // namespace qv
