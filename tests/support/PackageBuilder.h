#pragma once
// Builds an application package for tests: a zip file or a directory with the
// package layout, from a list of entries.
//
//   PackageBuilder builder;
//   builder.AddResource("version.json", "{}").Add("package.json", "{...}");
//   builder.Write(dir / "game.apk", PackageKind::Zip);
//
// PackageInstall points the engine's application paths at a package and a
// data directory for the life of the object (Android layout: the data path is
// the package, the asset folder is "<package>!/assets").

#include <filesystem>
#include <map>
#include <string>

#include "engine/Application.h"

namespace orv::test {

enum class PackageKind { Zip, Directory };

class PackageBuilder {
public:
    // An entry by its full name inside the package ("assets/Resources/x").
    PackageBuilder& Add(const std::string& entry, const std::string& content);
    // A file under the resource root: "assets/Bundles/<platform>/" + path.
    PackageBuilder& AddResource(const std::string& path, const std::string& content,
                                const std::string& platform = "Android");
    // An explicit (empty) directory entry.
    PackageBuilder& AddDirectory(const std::string& entry);

    // Writes the package, replacing whatever is at `path`; returns `path`.
    std::filesystem::path Write(const std::filesystem::path& path, PackageKind kind) const;

private:
    std::map<std::string, std::string> _files;
    std::map<std::string, bool> _directories;
};

class PackageInstall {
public:
    PackageInstall(const std::filesystem::path& package, const std::filesystem::path& dataDir,
                   engine::RuntimePlatform platform = engine::RuntimePlatform::Android);
    ~PackageInstall();
    PackageInstall(const PackageInstall&) = delete;
    PackageInstall& operator=(const PackageInstall&) = delete;

private:
    engine::RuntimePlatform _platform;
    std::string _dataPath;
    std::string _streamingAssetsPath;
    std::string _persistentDataPath;
};

}  // namespace orv::test
