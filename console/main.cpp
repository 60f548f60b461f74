/*
 * Passes the program's own path, with the arguments, to the console run.
 */
#include "console_flow.h"
#include "core/module_path.h"

int main(int argc, char** argv) {
    char programPath[kModulePathBufferSize] = {};
    GetModuleLongPath(programPath, sizeof(programPath));
    return qv::RunConsole(argc, argv, programPath);
}
