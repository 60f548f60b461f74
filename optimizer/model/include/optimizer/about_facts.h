#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system/os_version.h"

// The facts about the computer that the About sheet lists, and the list's texts, without any
// window. The system fills what it knows (AboutFactsFromSystem); the window adds the display's.
namespace qv {

struct ScreenFacts {
    int width = 0, height = 0;       // the present screen
    int maxWidth = 0, maxHeight = 0; // the listed mode with the most pixels
    int bits = 0, maxBits = 0;       // bits per pixel now and at most
};

struct AboutFacts {
    std::string platformName; // the Windows release, or the kernel's name and release
    OsVersionRecord version;  // the version numbers
    std::string servicePack;  // texts that only Windows reports: empty elsewhere
    std::string windowsFolder;
    std::string systemFolder;
    std::string tempFolder;
    ScreenFacts screen;
    uint64_t totalPhysical = 0, availablePhysical = 0;
    uint64_t totalSwap = 0, availableSwap = 0;
    uint64_t totalVirtual = 0, availableVirtual = 0;
    std::optional<uint64_t> diskFree;     // empty when the disk could not be asked
    bool hasUserDiskFigure = false;       // whether the row for the user's share exists
    std::optional<uint64_t> diskUserFree; // empty when that figure is unknown
    std::string processor;
    std::optional<std::string> browserVersion; // "major.minor.build" of the browser component
    std::optional<std::string> programVersion; // the record's "3,0,0,17"; empty without one
};

struct AboutRow {
    std::string name;
    std::string value;
};

// Digits with a comma before every group of three counted from the right: 1234567 gives
// "1,234,567".
std::string GroupNumber(uint64_t value);
// The same for a number that is text already.
std::string GroupDigitText(const std::string& digits);
// The available part in whole percent of the total, truncated; 0 for a total of 0.
unsigned PercentFree(uint64_t available, uint64_t total);
// "536,346,624 bytes (50% free)".
std::string MemoryText(uint64_t total, uint64_t available);

// The list's rows, in order.
std::vector<AboutRow> BuildAboutRows(const AboutFacts& facts);

// The rows as plain text under a heading, one "name: value" line each, lines ending in "\r\n".
std::string FactsClipboardText(const std::vector<AboutRow>& rows);

// The name column's width for a list of `clientWidth` pixels: three eighths, rounded down to
// whole eighths; the value column gets the rest.
int FactsNameColumnWidth(int clientWidth);

// The facts the system reports about this computer and this program: everything but the screen.
AboutFacts AboutFactsFromSystem();

} // namespace qv
