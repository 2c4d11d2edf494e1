#pragma once
// A whole file, a blob or a message body as owned bytes.

#include <cstdint>
#include <vector>

namespace orv::engine {

using Bytes = std::vector<std::uint8_t>;

}  // namespace orv::engine
