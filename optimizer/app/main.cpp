// QvMain, the optimizer: opens one picture, shows it re-encoded for a target format beside the
// original, and saves the optimized copy.
#include "qvmain_app.h"

wxIMPLEMENT_APP_NO_MAIN(qv::CQvMainApp);

int main(int argc, char** argv) {
    return qv::RunWindowProgram(argc, argv);
}
