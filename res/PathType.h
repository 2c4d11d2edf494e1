#pragma once

#include <cstdint>

namespace orv {

// Where a resource was found.
enum class PathType : std::int32_t { Invalid = 0, InApp = 1, InData = 2 };

}  // namespace orv
