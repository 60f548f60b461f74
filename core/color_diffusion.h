#pragma once

// The pieces of the error-diffusion pass that its serial and its parallel form share.

#include <cstdint>

namespace colordiffusion {

inline uint8_t ClampChannel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : uint8_t(v));
}

// One blue-green-red pixel while the diffusion pass works on it.
struct Bgr {
    int blue = 0, green = 0, red = 0;
};

inline Bgr LoadBgr(const uint8_t* p) {
    return Bgr{p[0], p[1], p[2]};
}

inline void StoreBgr(uint8_t* p, const Bgr& v) {
    p[0] = uint8_t(v.blue);
    p[1] = uint8_t(v.green);
    p[2] = uint8_t(v.red);
}

// The four shares of one channel error e (-255..255): weight * e / 16 truncated toward zero
// for the weights 7, 2, 4 and 1, looked up rather than computed in the pass.
struct Shares {
    int16_t right, aboveLeft, above, aboveRight;
};

class ShareTable {
public:
    ShareTable() {
        for (int e = -255; e <= 255; ++e)
            m_shares[e + 255] =
                Shares{int16_t(7 * e / 16), int16_t(2 * e / 16), int16_t(4 * e / 16), int16_t(e / 16)};
    }
    const Shares& operator[](int e) const { return m_shares[e + 255]; }

private:
    Shares m_shares[511];
};

// v plus one share in each channel, each channel clamped.
inline Bgr Pushed(const Bgr& v, int16_t Shares::*weight, const Shares& b, const Shares& g, const Shares& r) {
    return Bgr{ClampChannel(v.blue + b.*weight), ClampChannel(v.green + g.*weight),
               ClampChannel(v.red + r.*weight)};
}

} // namespace colordiffusion
