#pragma once

#include <string>

// What start-up does about the display's colour depth. A display of 256 colours or fewer would
// need a deeper mode; the display keeps the depth it started with, so start-up says that the
// change was refused and goes on in the present mode.
namespace qv {

enum class DisplayRoad {
    Go,          // deep enough, or the depth is not known: no message
    RefusedGoOn, // the change is refused: its message, then on in the present mode
};

// `bitsPerPixel` <= 0 stands for a depth that cannot be read.
DisplayRoad DisplayRoadFor(int bitsPerPixel);

// The caption and text of the refused change's message box.
const std::string& DisplayChangeCaption();
const std::string& DisplayChangeRefusedText();

} // namespace qv
