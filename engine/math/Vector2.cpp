/*
 * Formats a 2D vector as text, x first, then y.
 */
#include "engine/math/Vector2.h"

#include "engine/Format.h"

namespace orv::engine {

std::string Vector2::ToString() const {
    return Format("({0}, {1})", x, y);
}

}  // namespace orv::engine
