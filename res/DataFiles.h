#pragma once
// Plain-file primitives under FileUtils and BinaryUtils: missing files are
// results, other failures throw std::filesystem::filesystem_error.

#include <optional>
#include <string>
#include <string_view>

#include "engine/Bytes.h"

namespace orv::datafiles {

bool IsFile(const std::string& path);
bool IsDirectory(const std::string& path);
// Nothing when missing.
std::optional<engine::Bytes> Read(const std::string& path);
// Sizes the file, then reads that length with one read call (another writer
// may hold the file open; on this platform opening never locks it out).
std::optional<engine::Bytes> ReadShared(const std::string& path);
// Creates the folder, replaces the file.
void Write(const std::string& path, std::string_view bytes);
// False when src is not a file.
bool Copy(const std::string& src, const std::string& dest);
bool RemoveFile(const std::string& path);
bool RemoveDirectory(const std::string& path);
void CreateDirectory(const std::string& path);
void CreateParent(const std::string& path);

}  // namespace orv::datafiles
