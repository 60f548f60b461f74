#include "optimizer/startup.h"

namespace qv {

DisplayRoad DisplayRoadFor(int bitsPerPixel) {
    return bitsPerPixel > 0 && bitsPerPixel <= 8 ? DisplayRoad::RefusedGoOn : DisplayRoad::Go;
}

const std::string& DisplayChangeCaption() {
    static const std::string text = "Aufl\u00F6sung \u00E4ndern";
    return text;
}

const std::string& DisplayChangeRefusedText() {
    // Two blanks after the first full stop, as the message has always read.
    static const std::string text = "Ein ung\u00FCltiger Parameter ist eigegegangen.  Dieser kann eine "
                                    "ung\u00FCltige Flag oder eine Kombination von Flags beinhalten.";
    return text;
}

} // namespace qv
