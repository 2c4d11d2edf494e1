/*
 * Formats a four-component vector as text, with w last.
 */
#include "engine/math/Vector4.h"

#include "engine/Format.h"

namespace orv::engine {

std::string Vector4::ToString() const {
    return Format("({0}, {1}, {2}, {3})", x, y, z, w);
}

}  // namespace orv::engine
