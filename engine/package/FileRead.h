#pragma once
// Whole-file reads of plain files.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/Bytes.h"

namespace orv::engine {

// The file's bytes; nothing when it is missing or not a regular file, and an
// error line when it exists but cannot be read or holds more than `limit`
// bytes.
std::optional<Bytes> ReadWholeFile(const std::string& path,
                                   std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

}  // namespace orv::engine
