#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The display-mode dialog's list and texts, and what start-up does about a display of 256 colours
// or fewer: offer the dialog, try the chosen mode, and go on or end by the result.
namespace qv {

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t frequency = 0; // Hertz; 0 where the system does not tell
};
bool operator==(const DisplayMode& a, const DisplayMode& b);

// "800 x 600, 16-Bit  60 Hertz": the frequency right-aligned in three places, so that a sorted
// list orders frequencies below 1000 by value.
std::string ModeText(const DisplayMode& mode);

// The four value texts of a mode group: "800 Pixel", "600 Pixel", "8-Bit", "75 Hertz".
struct ModeValueTexts {
    std::string width, height, depth, frequency;
};
ModeValueTexts ValueTexts(const DisplayMode& mode);

// "Ihr Computer läuft z.Zt. im 8-Bit Farbmodus. ..." for the current depth.
std::string DepthMessage(uint32_t bitsPerPixel);

// What the dialog shows: the modes of the current size with more than 8 bits, in the list's
// sorted order, the recommended one and the item selected at first.
struct ModeChoice {
    DisplayMode current;
    // Starts as all zeros and stays so when no mode is offered.
    DisplayMode recommended;
    std::vector<DisplayMode> modes; // in list order
    std::vector<std::string> texts; // ModeText of each, sorted
    int selected = -1;              // -1 for an empty list
};
// `enumerated` in the system's order. A mode becomes the recommended one when it has more bits
// than the recommended one (whatever its frequency), or as many bits and a higher frequency that
// is not above the current frequency. The first item whose text begins with the recommended
// mode's text (regardless of case) is selected, else the first item.
ModeChoice BuildModeChoice(const DisplayMode& current, const std::vector<DisplayMode>& enumerated);

// The results a display change reports, as the system numbers them.
enum DisplayChangeResult : int {
    kDisplayChangeSuccessful = 0,
    kDisplayChangeRestart = 1,
    kDisplayChangeFailed = -1,
    kDisplayChangeBadMode = -2,
    kDisplayChangeNotUpdated = -3,
    kDisplayChangeBadFlags = -4,
    kDisplayChangeBadParam = -5,
};
// A display whose depth is fixed while it runs (X11) refuses every change: the bad-parameter
// road, on which the program goes on in the present mode.
int DisplayChangeResultFor(bool changed);

enum class DisplayChangeIcon { None, Information, Error };
struct DisplayChangeOutcome {
    int messageId = 0; // 0: no message
    DisplayChangeIcon icon = DisplayChangeIcon::None;
    bool goOn = true; // false: start-up ends
};
// Start-up's table: 0, -3 and unknown results go on silently; 1 informs and ends; -5 says so and
// goes on in the old mode; -4, -1 and -2 say so and end. The messages are texts 32816 to 32820
// of optimizer_texts.h, under the caption 32815.
DisplayChangeOutcome OutcomeOfDisplayChange(int result);

// Start-up's depth step. A depth that cannot be read (<= 0) or above 8 bits passes at once.
// Otherwise `ask` shows the dialog: nothing back is Cancel, and start-up ends without a message;
// the chosen mode is tried with `change`, and `tell` shows the outcome's message when it has one.
// True when start-up goes on.
struct DisplayDepthStep {
    std::function<std::optional<DisplayMode>(bool& cancelled)> ask;
    std::function<int(const DisplayMode& mode)> change;
    std::function<void(const DisplayChangeOutcome& outcome)> tell;
};
bool RunDisplayDepthStep(int currentBits, const DisplayDepthStep& step);

} // namespace qv
