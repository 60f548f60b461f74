#include "optimizer/image_size.h"

#include <cmath>
#include <limits>

#include "optimizer/optimizer_texts.h"
#include "optimizer/settings_values.h"

namespace qv {

namespace {

std::string Number(int64_t n) {
    return std::to_string(n);
}

} // namespace

int32_t TruncToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(std::trunc(value));
}

ImageSize::ImageSize() {
    ResetFields();
}

void ImageSize::SetOriginalSize(uint32_t width, uint32_t height) {
    m_loadedWidth = width;
    m_loadedHeight = height;
    m_aspectRatio = height != 0 ? double(width) / double(height) : 1.0;
    ResetFields();
}

void ImageSize::ResetFields() {
    m_loadedWidthText = Number(m_loadedWidth) + " " + OptimizerText(kStringPixel);
    m_loadedHeightText = Number(m_loadedHeight) + " " + OptimizerText(kStringPixel);
    // Written one after the other as a user would type them, each with its field's own effect; the
    // percentage comes last, so the fields end at exactly the loaded size.
    TypeWidth(Number(m_loadedWidth));
    TypeHeight(Number(m_loadedHeight));
    TypePercent("100");
    m_applyEnabled = false;
    m_locked = true;
}

void ImageSize::Reset() {
    m_loadedWidth = m_loadedHeight = 0;
    m_aspectRatio = 0.0;
    ResetFields();
    m_quality = kSmooth;
}

void ImageSize::TypeWidth(const std::string& text) {
    m_widthText = text;
    WidthChanged();
}

void ImageSize::TypeHeight(const std::string& text) {
    m_heightText = text;
    HeightChanged();
}

void ImageSize::TypePercent(const std::string& text) {
    m_percentText = text;
    PercentChanged();
}

void ImageSize::SetLocked(bool locked) {
    m_locked = locked;
    if (locked) WidthChanged();
}

void ImageSize::SelectQuality(int index) {
    m_quality = index == kJagged ? kJagged : kSmooth;
    m_applyEnabled = true;
}

int32_t ImageSize::RequestedWidth() const {
    return ReadTypedNumber(m_widthText);
}

int32_t ImageSize::RequestedHeight() const {
    return ReadTypedNumber(m_heightText);
}

int32_t ImageSize::PercentOf(double entry, uint32_t loaded) const {
    return loaded == 0 ? 100 : TruncToInt32(entry / double(loaded) * 100.0);
}

// The entries are read as signed numbers, so a negative one gives negative results rather than
// the huge values of an unsigned reading; "Anwenden" refuses them either way.
void ImageSize::WidthChanged() {
    const double width = double(ReadTypedNumber(m_widthText));
    if (m_locked) m_heightText = Number(TruncToInt32(width * (1.0 / m_aspectRatio)));
    m_percentText = Number(PercentOf(width, m_loadedWidth));
    m_applyEnabled = true;
}

void ImageSize::HeightChanged() {
    if (m_locked) {
        const double height = double(ReadTypedNumber(m_heightText));
        m_widthText = Number(TruncToInt32(height * m_aspectRatio));
        m_percentText = Number(PercentOf(height, m_loadedHeight));
    }
    m_applyEnabled = true;
}

void ImageSize::PercentChanged() {
    if (m_locked) {
        const double factor = double(ReadTypedNumber(m_percentText)) * 0.01;
        m_heightText = Number(TruncToInt32(double(m_loadedHeight) * factor));
        m_widthText = Number(TruncToInt32(double(m_loadedWidth) * factor));
    }
    m_applyEnabled = true;
}

} // namespace qv
