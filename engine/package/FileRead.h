#pragma once
// Whole-file reads of plain files.

#include <optional>
#include <string>

#include "engine/Bytes.h"

namespace orv::engine {

// The file's bytes; nothing when it is missing or not a regular file, and an
// error line when it exists but cannot be read.
std::optional<Bytes> ReadWholeFile(const std::string& path);

}  // namespace orv::engine
