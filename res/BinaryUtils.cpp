/*
 * Forwards byte reads, writes, deletions, tests and copies to datafiles once
 * FileUtils::DataFileFullPath has built the full path, so the path rule and the error handling
 * each live in one place.
 */
#include "res/BinaryUtils.h"

#include "res/DataFiles.h"
#include "res/FileUtils.h"

namespace orv {

BinaryUtils& BinaryUtils::Instance() {
    static BinaryUtils instance;
    return instance;
}

std::optional<engine::Bytes> BinaryUtils::ReadFile(const std::string& filePath) const {
    return datafiles::Read(FileUtils::DataFileFullPath(filePath));
}

void BinaryUtils::WriteFile(const std::string& filePath, const engine::Bytes& bytes) const {
    // Views the bytes as chars without copying them; the view is needed only until Write returns.
    datafiles::Write(FileUtils::DataFileFullPath(filePath),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool BinaryUtils::RemoveFile(const std::string& filePath) const {
    return datafiles::RemoveFile(FileUtils::DataFileFullPath(filePath));
}

bool BinaryUtils::ExistFile(const std::string& filePath) const {
    return datafiles::IsFile(FileUtils::DataFileFullPath(filePath));
}

bool BinaryUtils::CopyFile(const std::string& src, const std::string& dest) const {
    return datafiles::Copy(FileUtils::DataFileFullPath(src), FileUtils::DataFileFullPath(dest));
}

}  // namespace orv
