#pragma once
// An axis-aligned 2D rectangle: position (x, y) of its minimum corner, and
// size. Screen rectangles have y up from the bottom; UI atlas sprite
// rectangles are measured from the atlas's top left (their owner says which).

#include <string>

#include "engine/math/Vector2.h"

namespace orv::engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height)
        : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    // With a negative width or height the minimum is the far corner.
    constexpr float xMin() const { return width < 0 ? x + width : x; }
    constexpr float yMin() const { return height < 0 ? y + height : y; }
    constexpr float xMax() const { return width < 0 ? x : x + width; }
    constexpr float yMax() const { return height < 0 ? y : y + height; }
    // Moving one edge keeps the opposite one in place.
    void SetXMin(float value) {
        float oldMax = x + width;
        x = value;
        width = oldMax - value;
    }
    void SetYMin(float value) {
        float oldMax = y + height;
        y = value;
        height = oldMax - value;
    }
    void SetXMax(float value) { width = value - x; }
    void SetYMax(float value) { height = value - y; }
    void SetCenter(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }

    // Minimum edges inclusive, maximum edges exclusive.
    constexpr bool Contains(const Vector2& p) const {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // True when the interiors overlap (touching edges do not).
    constexpr bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    // The point at normalized (0..1) coordinates inside the rectangle, and back.
    static constexpr Vector2 NormalizedToPoint(const Rect& r, const Vector2& normalized) {
        return {Mathf::LerpUnclamped(r.x, r.x + r.width, normalized.x),
                Mathf::LerpUnclamped(r.y, r.y + r.height, normalized.y)};
    }
    static constexpr Vector2 PointToNormalized(const Rect& r, const Vector2& point) {
        return {Mathf::InverseLerp(r.x, r.x + r.width, point.x),
                Mathf::InverseLerp(r.y, r.y + r.height, point.y)};
    }

    constexpr bool operator==(const Rect&) const = default;

    // "(x:.., y:.., width:.., height:..)".
    std::string ToString() const;
};

constexpr Rect Rect::zero{0, 0, 0, 0};

}  // namespace orv::engine
