/*
 * Hashes a buffer in one pass through the engine's digest and compares strings such as hex digests
 * whatever their letter case.
 */
#include "download/Md5.h"

#include <cctype>

#include "engine/http/Md5Digest.h"

namespace orv {

std::string Md5Hex(const std::uint8_t* data, std::size_t size) {
    engine::Md5Digest digest;
    digest.Update(data, size);
    return digest.FinishHex();
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace orv
