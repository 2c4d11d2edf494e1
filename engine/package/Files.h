#pragma once
// The engine's file layer: one way to test, size and read a file whatever
// form its location takes, so loaders can hand over either a data-directory
// path or a package location.
//
// Accepted locations:
//   /plain/path                     a file of the file system
//   file:///plain/path              the same with the file protocol
//   P!/entry                        entry inside package P (zip or directory)
//   jar:file://P!/entry             the same as a URL
// "!/" marks a package only where the text before it is an existing file or
// directory; otherwise the location is a plain path. Thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Bytes.h"

namespace orv::engine {

struct FileLocation {
    std::string package;  // empty for a plain file
    std::string path;     // the plain path, or the entry inside the package
};

class Files {
public:
    static FileLocation Parse(std::string_view location);

    // True for a regular file (a directory is not a file).
    static bool IsFile(std::string_view location);
    // The size of a regular file; nothing when there is none.
    static std::optional<std::uint64_t> FileSize(std::string_view location);
    // The whole file; nothing when it is missing (no log line) or cannot be
    // read (an error line).
    static std::optional<Bytes> ReadAll(std::string_view location);
};

}  // namespace orv::engine
