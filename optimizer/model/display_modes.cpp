/*
 * Builds the texts and choices of the display-depth dialog: a mode's one-line text and per-field
 * texts, the list of modes at the current resolution with more than 8 bits per pixel, and the mode
 * to preselect. It also maps a display-change result to a message id, an icon and whether to go
 * on. RunDisplayDepthStep ties these together: it asks for a mode through the step's callbacks,
 * changes to it and reports the outcome.
 */
#include "optimizer/display_modes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "optimizer/optimizer_texts.h"

namespace qv {
namespace {

std::string Format(const char* pattern, int number, const std::string& unit) {
    // Results longer than 63 characters are cut off by snprintf.
    char text[64];
    std::snprintf(text, sizeof text, pattern, number, unit.c_str());
    return text;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

} // namespace

bool operator==(const DisplayMode& a, const DisplayMode& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.frequency == b.frequency;
}

std::string ModeText(const DisplayMode& mode) {
    char text[128];
    // The %3d pads the frequency to three places, so " 60" sorts before "100" when the list is
    // sorted by text.
    std::snprintf(text, sizeof text, "%d x %d, %d-%s %3d %s", int(mode.width), int(mode.height),
                  int(mode.bitsPerPixel), OptimizerText(kStringBit).c_str(), int(mode.frequency),
                  OptimizerText(kStringHertz).c_str());
    return text;
}

ModeValueTexts ValueTexts(const DisplayMode& mode) {
    const std::string pixel = OptimizerText(kStringPixel);
    return {Format("%d %s", int(mode.width), pixel), Format("%d %s", int(mode.height), pixel),
            Format("%d-%s", int(mode.bitsPerPixel), OptimizerText(kStringBit)),
            Format("%d %s", int(mode.frequency), OptimizerText(kStringHertz))};
}

std::string DepthMessage(uint32_t bitsPerPixel) {
    const std::string pattern = OptimizerText(kStringDepthMessage);
    const size_t at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(int(bitsPerPixel)) + pattern.substr(at + 2);
}

ModeChoice BuildModeChoice(const DisplayMode& current, const std::vector<DisplayMode>& enumerated) {
    ModeChoice choice;
    choice.current = current;
    std::vector<std::pair<std::string, DisplayMode>> items;
    for (const DisplayMode& mode : enumerated) {
        if (mode.width != current.width || mode.height != current.height || mode.bitsPerPixel <= 8) continue;
        items.emplace_back(ModeText(mode), mode);
        DisplayMode& best = choice.recommended;
        // A deeper mode is taken at any frequency; among equal depths, the highest frequency not
        // above the current one wins. With a current 75 Hz, after a 32-bit 60 Hz mode a 32-bit 85
        // Hz one is passed over and a 32-bit 75 Hz one replaces it.
        if (mode.bitsPerPixel > best.bitsPerPixel ||
            (mode.bitsPerPixel == best.bitsPerPixel && mode.frequency > best.frequency &&
             mode.frequency <= current.frequency))
            best = mode;
    }
    // The list keeps its items in text order; equal texts stay in the order they came.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [text, mode] : items) {
        choice.texts.push_back(text);
        choice.modes.push_back(mode);
    }
    if (!items.empty()) {
        // The preselected entry is the first text that begins with the recommended mode's text,
        // ignoring case; if none does, entry 0 is selected.
        const std::string wanted = ModeText(choice.recommended);
        const auto found =
            std::find_if(choice.texts.begin(), choice.texts.end(),
                         [&](const std::string& text) { return StartsWithNoCase(text, wanted); });
        choice.selected = found == choice.texts.end() ? 0 : int(found - choice.texts.begin());
    }
    return choice;
}

int DisplayChangeResultFor(bool changed) {
    // A failed change is reported as a bad parameter, which OutcomeOfDisplayChange treats as a
    // reason to go on.
    return changed ? kDisplayChangeSuccessful : kDisplayChangeBadParam;
}

DisplayChangeOutcome OutcomeOfDisplayChange(int result) {
    // Only a bad parameter and unlisted results let the program go on; every other listed result
    // stops it. A zero message id means no message is shown.
    switch (result) {
    case kDisplayChangeRestart:
        return {32816, DisplayChangeIcon::Information, false};
    case kDisplayChangeBadFlags:
        return {32817, DisplayChangeIcon::Error, false};
    case kDisplayChangeBadParam:
        return {32818, DisplayChangeIcon::Error, true};
    case kDisplayChangeFailed:
        return {32819, DisplayChangeIcon::Error, false};
    case kDisplayChangeBadMode:
        return {32820, DisplayChangeIcon::Error, false};
    default:
        return {0, DisplayChangeIcon::None, true};
    }
}

bool RunDisplayDepthStep(int currentBits, const DisplayDepthStep& step) {
    // Depths above 8 bits, or zero and below, need no change and go on at once; only 1 to 8 bits
    // ask the user.
    if (currentBits <= 0 || currentBits > 8) return true;
    bool cancelled = false;
    const std::optional<DisplayMode> chosen = step.ask(cancelled);
    if (cancelled) return false;
    // A dialog that ended without a mode leaves nothing to switch to: on in the present mode.
    if (!chosen) return true;
    const DisplayChangeOutcome outcome = OutcomeOfDisplayChange(step.change(*chosen));
    if (outcome.messageId != 0) step.tell(outcome);
    return outcome.goOn;
}

} // namespace qv
