#pragma once
// Shared by the asset and bundle tests: error-line capture and sample files.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bytes.h"
#include "engine/Console.h"
#include "tests/support/ErrorLines.h"

namespace orv::engine::assettest {

using orv::test::ErrorLines;

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
inline std::string ToText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace orv::engine::assettest
