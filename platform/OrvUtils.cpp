#include "platform/OrvUtils.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orv {

namespace {

std::vector<std::int32_t> VersionParts(std::string_view version) {
    std::vector<std::int32_t> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = version.find('.', start);
        std::string_view text =
            version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            value = 0;
        }
        parts.push_back(value);
        if (dot == std::string_view::npos) {
            return parts;
        }
        start = dot + 1;
    }
}

}  // namespace

int OrvUtils::CompVersion(const std::string& versionA, const std::string& versionB) {
    auto a = VersionParts(versionA);
    auto b = VersionParts(versionB);
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace orv
