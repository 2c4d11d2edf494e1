/*
 * Finds the first reason to refuse a path, as a fixed text or null, then logs that reason and
 * turns it into a yes or no.
 */
#include "core/PathCheck.h"

#include <cctype>

#include "core/log/OrvLog.h"

namespace orv {

namespace {

const char* Unsafe(std::string_view path) {
    if (path.empty()) {
        return "it is empty";
    }
    if (path.find('\0') != std::string_view::npos) {
        return "it holds a NUL byte";
    }
    if (path[0] == '/' || path[0] == '\\' ||
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))) {
        return "it is absolute";
    }
    std::size_t start = 0;
    // Whole components are compared, so "a/..b" passes. The bound includes the size: for "a/" the
    // last round sees an empty component at 2, and start then becomes 3.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return "it has a \"..\" component";
        }
        start = end + 1;
    }
    return nullptr;
}

}  // namespace

bool IsSafeRelativePath(std::string_view path, std::string_view tag) {
    if (const char* reason = Unsafe(path)) {
        OrvLog::Error(tag, "unsafe path \"{0}\" rejected: {1}", std::string(path), reason);
        return false;
    }
    return true;
}

}  // namespace orv
