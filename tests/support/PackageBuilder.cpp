/*
 * Collects named entries in memory and writes them out as a folder tree or a zip archive, then
 * lets a test run with the engine's global paths aimed at the result. Entries are only recorded
 * until Write, which is const, so one builder can write several packages. PackageInstall changes
 * static state of engine::Application, so overlapping instances must end in reverse order of
 * creation.
 */
#include "tests/support/PackageBuilder.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

#include "engine/package/Package.h"

namespace orv::test {

namespace fs = std::filesystem;

PackageBuilder& PackageBuilder::Add(const std::string& entry, const std::string& content) {
    // Adding the same entry again replaces its content.
    _files[entry] = content;
    return *this;
}

PackageBuilder& PackageBuilder::AddResource(const std::string& path, const std::string& content,
                                            const std::string& platform) {
    return Add("assets/Bundles/" + platform + "/" + path, content);
}

PackageBuilder& PackageBuilder::AddDirectory(const std::string& entry) {
    _directories[entry] = true;
    return *this;
}

fs::path PackageBuilder::Write(const fs::path& path, PackageKind kind) const {
    // Clears either kind of old package, so a folder keeps no stale entries and a zip can take a
    // folder's place.
    fs::remove_all(path);
    if (kind == PackageKind::Directory) {
        fs::create_directories(path);
        for (auto& [entry, _] : _directories) {
            fs::create_directories(path / entry);
        }
        for (auto& [entry, content] : _files) {
            fs::path file = path / entry;
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << content;
        }
    } else {
        fs::create_directories(path.parent_path());
        int error = 0;
        zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive) {
            throw std::runtime_error("cannot create zip " + path.string());
        }
        for (auto& [entry, _] : _directories) {
            zip_dir_add(archive, entry.c_str(), ZIP_FL_ENC_UTF_8);
        }
        for (auto& [entry, content] : _files) {
            // The 0 leaves the buffer with the caller: libzip reads it as late as zip_close, so
            // content must be a reference into _files, not a copy local to the loop.
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            if (!source || zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
                // The archive owns a source only once zip_file_add succeeds; until then it is
                // freed here.
                zip_source_free(source);
                zip_discard(archive);
                throw std::runtime_error("cannot add " + entry + " to " + path.string());
            }
        }
        if (zip_close(archive) != 0) {
            // A failed zip_close leaves the archive open, so it still has to be discarded.
            zip_discard(archive);
            throw std::runtime_error("cannot write zip " + path.string());
        }
    }
    // A rewrite within one timestamp tick would otherwise reuse a stale index.
    engine::Package::ClearCache();
    return path;
}

PackageInstall::PackageInstall(const fs::path& package, const fs::path& dataDir,
                               engine::RuntimePlatform platform)
    : _platform(engine::Application::platform),
      _dataPath(engine::Application::dataPath),
      _streamingAssetsPath(engine::Application::streamingAssetsPath),
      _persistentDataPath(engine::Application::persistentDataPath) {
    // The initializer list has already saved the old values. For package /t/game.apk the asset
    // path becomes /t/game.apk!/assets.
    engine::Application::platform = platform;
    engine::Application::dataPath = package.string();
    engine::Application::streamingAssetsPath = package.string() + "!/assets";
    engine::Application::persistentDataPath = dataDir.string();
}

PackageInstall::~PackageInstall() {
    engine::Application::platform = _platform;
    engine::Application::dataPath = _dataPath;
    engine::Application::streamingAssetsPath = _streamingAssetsPath;
    engine::Application::persistentDataPath = _persistentDataPath;
}

}  // namespace orv::test
