#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orv {

// The MD5 digest of data as 32 lower-case hexadecimal digits.
std::string Md5Hex(const std::uint8_t* data, std::size_t size);
// Ordinal comparison without regard to ASCII case.
bool EqualsIgnoreCase(const std::string& a, const std::string& b);

}  // namespace orv
