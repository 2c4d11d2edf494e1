#pragma once
// Tests, sizes and reads files stored inside the application package, through
// the native package-reader library "pormelta". Paths are relative to the
// package asset folder; with isLua the path is a script file path that the
// library resolves under its script root.
//
// Each native entry is bound on its first use and stays bound. A library or
// function that cannot be bound throws std::runtime_error naming it.
// A missing file does not exist and has size 0, so GetFileContent gives an
// empty array for it; callers test IsFileExist first where a file may be
// missing. Thread-safe.

#include <cstdint>
#include <string>

#include "engine/Bytes.h"

namespace orv {

class ApkUtils {
public:
    static bool IsFileExist(const std::string& fn, bool isLua);
    static std::uint32_t GetFileSize(const std::string& fn, bool isLua);
    // A new array of exactly GetFileSize bytes, filled by the library.
    static engine::Bytes GetFileContent(const std::string& fn, bool isLua);
};

}  // namespace orv
