#include "command_line.h"
#include "console_flow.h"
#include "core/module_path.h"

int main(int argc, char** argv) {
    char programPath[kModulePathBufferSize] = {};
    GetModuleLongPath(programPath, sizeof(programPath));
    return RunConsole(RebuildCommandLine(argc, argv), argc <= 1, programPath);
}
