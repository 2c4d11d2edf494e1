/*
 * Reduces an entry name to its plain form by splitting at slashes and keeping a stack of parts,
 * without touching the file system.
 */
#include "engine/package/EntryPath.h"

#include <vector>

namespace orv::engine {

std::optional<std::string> NormalizeEntry(std::string_view entry) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // `<=` allows a last pass at start == size: "a/" gives an empty part there, which is dropped,
    // and start then passes the end.
    while (start <= entry.size()) {
        std::size_t end = entry.find('/', start);
        if (end == std::string_view::npos) {
            end = entry.size();
        }
        std::string_view part = entry.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (auto part : parts) {
        if (!result.empty()) {
            result += '/';
        }
        result += part;
    }
    return result;
}

}  // namespace orv::engine
