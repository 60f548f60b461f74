#include "optimizer/settings_values.h"

#include <cctype>

#include "core/group_digits.h"
#include "imaging/image_format.h"

namespace qv {

const std::vector<std::string>& FormatItems() {
    static const std::vector<std::string> items{"GIF", "JPEG", "JPEG2000", "PNG-8", "PNG-24"};
    return items;
}

const std::vector<std::string>& PresetItems() {
    static const std::vector<std::string> items{"Niedrig", "Mittel", "Hoch", "Maximum"};
    return items;
}

const std::vector<std::string>& DitherItems() {
    static const std::vector<std::string> items{"Keine", "Streuung"};
    return items;
}

const std::vector<std::string>& ColorItems() {
    static const std::vector<std::string> items{"16", "32", "64", "128", "256"};
    return items;
}

int PresetFromQuality(int level, int current) {
    if (level < 0) return current;
    if (level < 30) return 0;
    if (level < 60) return 1;
    if (level < 80) return 2;
    return 3;
}

int QualityFromPreset(int preset) {
    static const int levels[4] = {10, 30, 60, 80};
    return preset >= 0 && preset < 4 ? levels[preset] : kDefaultQuality;
}

int32_t ReadTypedNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1; // saturates
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return int32_t(value);
}

bool IsColorCountInRange(const std::string& text) {
    const int32_t n = ReadTypedNumber(text);
    return n >= kMinColors && n <= kMaxColors;
}

int ColorCountFromText(const std::string& text) {
    return IsColorCountInRange(text) ? int(ReadTypedNumber(text)) : kMaxColors;
}

FormatTarget TargetForFormatText(const std::string& text) {
    if (text == "JPEG2000") return {FORMAT_J2K, "J2K", false};
    if (text == "JPEG") return {FORMAT_JPEG, "JPG", false};
    if (text == "GIF") return {FORMAT_GIF, "GIF", false};
    if (text == "PNG-8") return {FORMAT_PNG, "PNG", false};
    if (text == "PNG-24") return {FORMAT_PNG, "PNG", true};
    return {};
}

FormatGroups GroupsForFormatText(const std::string& text) {
    if (text == "JPEG" || text == "JPEG2000") return {{true, true}, {false, false}};
    if (text == "PNG-8" || text == "GIF") return {{false, false}, {true, true}};
    if (text == "PNG-24") return {{false, false}, {true, false}};
    return {};
}

int FindFirstPrefixNoCase(const std::vector<std::string>& items, const std::string& prefix) {
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (item.size() < prefix.size()) continue;
        bool match = true;
        for (size_t j = 0; j < prefix.size() && match; ++j)
            match = std::tolower(static_cast<unsigned char>(item[j])) ==
                    std::tolower(static_cast<unsigned char>(prefix[j]));
        if (match) return int(i);
    }
    return -1;
}

std::string FormatByteSize(uint64_t bytes) {
    // GroupDigits keeps its text in one buffer: copy it at once.
    const std::string grouped = GroupDigits(std::to_string(bytes).c_str());
    return grouped + " Bytes";
}

std::string RatioText(uint64_t dataSize, uint64_t encodedSize) {
    if (encodedSize >= dataSize) return "n/a";
    if (dataSize == 0 || encodedSize == 0) return "";
    return std::to_string(dataSize / encodedSize) + ":1";
}

} // namespace qv
