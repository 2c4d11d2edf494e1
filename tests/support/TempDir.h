#pragma once
// A fresh directory under the system's temporary folder, removed with
// everything in it when the fixture goes away.

#include <filesystem>
#include <string>

namespace orv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string Str() const { return _path.string(); }
    // Path of a file or folder inside the directory.
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

    // Writes a file (creating its folders) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path _path;
};

}  // namespace orv::test
