#pragma once
// A whole file, a blob or a message body as owned bytes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace orv::engine {

using Bytes = std::vector<std::uint8_t>;

// The bytes seen as text, without a copy; valid while `bytes` lives.
inline std::string_view AsText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace orv::engine
