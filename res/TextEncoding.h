#pragma once
// The two ways file bytes become text.

#include <string>

#include "engine/Bytes.h"

namespace orv {

// Raw bytes taken as UTF-8, as they are: a byte-order mark stays (as U+FEFF).
std::string BytesAsText(const engine::Bytes& bytes);

// What a stream reader makes of a file: UTF-8 by default; a leading byte-order
// mark is recognised and removed, and UTF-16 or UTF-32 text that carries one
// is converted to UTF-8 (ill-formed units become U+FFFD).
std::string StreamText(const engine::Bytes& bytes);

}  // namespace orv
