/*
 * Builds the system-information rows of the about box and the text copied from them: byte counts
 * get digit grouping, memory figures add a free percentage, and optional facts either add a row or
 * leave a value empty. The rows keep a fixed order, and the clipboard text puts a heading and its
 * rule before one "name: value" line per row, each ended by CR LF.
 */
#include "optimizer/about_facts.h"

#include <cstdio>

#include "core/group_digits.h"
#include "optimizer/about_texts.h"

namespace qv {

namespace {

constexpr char kHeading[] = "SYSTEM INFORMATION\r\n";
constexpr char kHeadingRule[] = "==================\r\n";

// Formats up to four integers into 96 bytes; snprintf cuts longer text short, and arguments the
// format does not name, like the two zeros for colour quality, are ignored.
std::string Format(const char* format, int a, int b, int c, int d) {
    char text[96];
    std::snprintf(text, sizeof(text), format, a, b, c, d);
    return text;
}

// An unknown disk figure gives an empty value, not "0 bytes".
std::string DiskText(const std::optional<uint64_t>& bytes) {
    return bytes ? GroupNumber(*bytes) + " bytes" : std::string();
}

} // namespace

// Grouping works on the decimal text, not on the number.
std::string GroupNumber(uint64_t value) {
    return GroupDigitText(std::to_string(value));
}

std::string GroupDigitText(const std::string& digits) {
    return GroupDigits(digits.c_str());
}

unsigned PercentFree(uint64_t available, uint64_t total) {
    // A zero total gives 0 instead of dividing by zero, and available space at or above the total
    // caps at 100.
    if (total == 0) return 0;
    // Below that the result truncates: 1 of 3 bytes free gives 100 / 3 = 33.
    if (available >= total) return 100;
    // The product of a 64-bit figure and 100 needs more than 64 bits.
    return unsigned((unsigned __int128)available * 100 / total);
}

std::string MemoryText(uint64_t total, uint64_t available) {
    return GroupNumber(total) + " bytes (" + std::to_string(PercentFree(available, total)) + "% free)";
}

// The user disk row and the program version row appear only when those facts are known; an unknown
// browser version keeps its row with an empty value.
std::vector<AboutRow> BuildAboutRows(const AboutFacts& f) {
    const ScreenFacts& s = f.screen;
    std::vector<AboutRow> rows = {
        {"Windows Plattform", f.platformName},
        {"Windows Version", std::to_string(f.version.major) + "." + std::to_string(f.version.minor) + "." +
                                std::to_string(f.version.build)},
        {"Zusätzliche Plattforminformation", f.servicePack},
        {"Windows-Verzeichnis", f.windowsFolder},
        {"System-Verzeichnis", f.systemFolder},
        {"Temporäres-Verzeichnis", f.tempFolder},
        {"Bildschirmauflösung", Format("%d x %d (%d x %d max.)", s.width, s.height, s.maxWidth, s.maxHeight)},
        {"Farbqualität", Format("%d bits (%d Bit max.)", s.bits, s.maxBits, 0, 0)},
        {"Physischer Speicher", MemoryText(f.totalPhysical, f.availablePhysical)},
        {"Auslagerungsdatei", MemoryText(f.totalSwap, f.availableSwap)},
        {"Virtueller Speicher", MemoryText(f.totalVirtual, f.availableVirtual)},
        {"Freier Festplattenspeicher", DiskText(f.diskFree)},
    };
    if (f.hasUserDiskFigure) rows.push_back({"Freier Festplattenspeicher (User)", DiskText(f.diskUserFree)});
    rows.push_back({"Prozessor", f.processor});
    rows.push_back({"Internet Explorer Version", f.browserVersion.value_or(std::string())});
    if (f.programVersion) rows.push_back({"Quorvane Version", VersionForDisplay(*f.programVersion)});
    return rows;
}

std::string FactsClipboardText(const std::vector<AboutRow>& rows) {
    std::string text = std::string(kHeading) + kHeadingRule;
    for (const AboutRow& row : rows)
        text += row.name + ": " + row.value + "\r\n";
    return text;
}

int FactsNameColumnWidth(int clientWidth) {
    // Dividing first rounds down to a multiple of 3: a client width of 100 gives 12 * 3 = 36.
    return (clientWidth / 8) * 3;
}

} // namespace qv
