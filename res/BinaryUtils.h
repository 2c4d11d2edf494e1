#pragma once
// Byte-level file operations on the data directory for scripts; every path is
// DataPath + "/" + the given path. One instance, created on first use.
// Input/output failures other than a missing file throw
// std::filesystem::filesystem_error, as in FileUtils.

#include <optional>
#include <string>

#include "engine/Bytes.h"

namespace orv {

class BinaryUtils {
public:
    static BinaryUtils& Instance();

    // Nothing when the file is missing.
    std::optional<engine::Bytes> ReadFile(const std::string& filePath) const;
    // Creates the file's folder and replaces the file.
    void WriteFile(const std::string& filePath, const engine::Bytes& bytes) const;
    // True when the file existed and was deleted.
    bool RemoveFile(const std::string& filePath) const;
    bool ExistFile(const std::string& filePath) const;
    // False when the source is missing; else copies with overwrite.
    bool CopyFile(const std::string& src, const std::string& dest) const;

private:
    BinaryUtils() = default;
};

}  // namespace orv
