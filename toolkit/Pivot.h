#pragma once
// The nine anchor points of a widget's rectangle.

#include "engine/math/Vector2.h"

namespace orv::toolkit {

enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Where the pivot sits in the rectangle: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline engine::Vector2 PivotOffset(Pivot pivot) {
    const int index = static_cast<int>(pivot);
    const int column = index % 3;
    const int row = index / 3;
    return {column * 0.5f, 1.0f - row * 0.5f};
}

}  // namespace orv::toolkit
