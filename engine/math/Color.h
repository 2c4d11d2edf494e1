#pragma once
// Colours: Color is four floats 0..1 (values outside the range are kept, as
// HDR colours need); Color32 is four bytes.

#include <cstdint>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"

namespace orv::engine {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }
    // Bytes over 255; exact for every byte value.
    Color(const Color32& c);  // NOLINT: a Color32 converts wherever a Color is expected

    static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

    float& operator[](int index) {
        return index == 0 ? r : (index == 1 ? g : (index == 2 ? b : a));
    }
    float operator[](int index) const {
        return index == 0 ? r : (index == 1 ? g : (index == 2 ? b : a));
    }

    // Perceived brightness.
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const {
        float m = r > g ? r : g;
        return m > b ? m : b;
    }
    // sRGB to linear and back, alpha unchanged.
    Color linear() const;
    Color gamma() const;

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Component by component (tinting).
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color Lerp(const Color& a, const Color& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
        return a + (b - a) * t;
    }
    // Hue, saturation and value all 0..1.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);

    // "RGBA(r, g, b, a)".
    std::string ToString() const;
};

constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
        : r(r), g(g), b(b), a(a) {}
    // Each component clamped to 0..1, times 255, rounded half away from zero
    // (NaN gives 0). Inline: meshes convert a colour per vertex or per part.
    constexpr Color32(const Color& c)  // NOLINT: a Color converts wherever a Color32 is expected
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    constexpr bool operator==(const Color32&) const = default;

    static Color32 Lerp(const Color32& a, const Color32& b, float t);
    static Color32 LerpUnclamped(const Color32& a, const Color32& b, float t);

    // "RGBA(r, g, b, a)".
    std::string ToString() const;

private:
    static constexpr std::uint8_t ToByte(float c) {
        // The half is added in double, where it is exact: truncating then
        // rounds as std::lround does, without its library call.
        return c > 0.0f ? static_cast<std::uint8_t>((c < 1.0f ? c : 1.0f) * 255.0f + 0.5) : 0;
    }
};

constexpr Color Color::red{1, 0, 0, 1};
constexpr Color Color::green{0, 1, 0, 1};
constexpr Color Color::blue{0, 0, 1, 1};
constexpr Color Color::white{1, 1, 1, 1};
constexpr Color Color::black{0, 0, 0, 1};
constexpr Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
constexpr Color Color::cyan{0, 1, 1, 1};
constexpr Color Color::magenta{1, 0, 1, 1};
constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
constexpr Color Color::clear{0, 0, 0, 0};

}  // namespace orv::engine
