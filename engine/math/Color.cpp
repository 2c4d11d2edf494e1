/*
 * Converts colours between gamma-encoded and linear values, between RGB and HSV, and from byte to
 * float channels, and blends byte colours. The linear and gamma conversions pass alpha through
 * unchanged, while HSVToRGB returns alpha 1. Hue is a fraction of a full turn in both HSV methods.
 */
#include "engine/math/Color.h"

#include <cmath>

#include "engine/Format.h"

namespace orv::engine {

namespace {

// The sRGB curve, a straight line near black and a power above it: 0.5 becomes about 0.214.
// ToGamma is the inverse.
float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float ToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color Color::linear() const {
    return {ToLinear(r), ToLinear(g), ToLinear(b), a};
}

Color Color::gamma() const {
    return {ToGamma(r), ToGamma(g), ToGamma(b), a};
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float max = rgb.maxColorComponent();
    float min = std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
    float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // A grey has no hue, and the divisions below need a delta above zero.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sector;
    if (max == rgb.r) {
        sector = (rgb.g - rgb.b) / delta;
    } else if (max == rgb.g) {
        sector = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sector = 4.0f + (rgb.r - rgb.g) / delta;
    }
    // The sector is negative when red leads and blue exceeds green: (1, 0, 0.5) gives -0.5, which
    // wraps to a hue of about 0.917.
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
}

Color Color::HSVToRGB(float h, float s, float v) {
    float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    int index = static_cast<int>(std::floor(sector)) % 6;
    // The position within the sector. Hue 0.25 at full s and v gives sector 1.5, so index 1, f
    // 0.5, q 0.5, p 0 and the colour (0.5, 1, 0).
    float f = sector - std::floor(sector);
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (index) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

std::string Color::ToString() const {
    return Format("RGBA({0}, {1}, {2}, {3})", r, g, b, a);
}

Color32 Color32::Lerp(const Color32& a, const Color32& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Color32 Color32::LerpUnclamped(const Color32& a, const Color32& b, float t) {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        // The bytes are promoted to int, so the difference may be negative: 200 to 100 at 0.25
        // gives 175.
        float value = x + (y - x) * t;
        // An unclamped t can leave the byte range: 100 to 200 at t = 2 gives 300, stored as 255.
        return static_cast<std::uint8_t>(Mathf::Clamp(std::round(value), 0.0f, 255.0f));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

std::string Color32::ToString() const {
    return Format("RGBA({0}, {1}, {2}, {3})", r, g, b, a);
}

}  // namespace orv::engine
