/*
 * Answers named native calls from the local machine. RecordingActivity::Invoke logs the call and
 * then reaches Answer, which matches the method name and reads the arguments as text. The storage
 * methods go through SharedStoragePath, which turns a script's file name into a path under one
 * folder or refuses it. A refused name reads as empty text and makes a write or delete answer
 * false.
 */
#include "engine/native/DesktopActivity.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"

namespace orv::engine {

namespace fs = std::filesystem;

namespace {

// A missing argument reads as "", so a read without a path is refused by SharedStoragePath instead
// of indexing past the arguments.
std::string TextArg(const std::vector<NativeValue>& args, std::size_t index,
                    const std::string& method) {
    return index < args.size() ? NativeValueAs<std::string>(args[index], method) : std::string();
}

}  // namespace

DesktopActivity::DesktopActivity(std::string sharedStorageDir)
    : RecordingActivity(1024), _sharedStorageDir(std::move(sharedStorageDir)) {}

std::string DesktopActivity::LanguageFromLocale(const std::string& locale) {
    // Without "." or "@" the search gives npos and substr keeps the whole text. "C.UTF-8" is cut
    // to "C" first, so it too ends up empty.
    std::string language = locale.substr(0, locale.find_first_of(".@"));
    if (language == "C" || language == "POSIX") {
        return {};
    }
    return language;
}

std::string DesktopActivity::EnvironmentLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is not empty decides, even if its language is "": LC_ALL=C hides
        // LANG=en_US.
        if (value && *value) {
            return LanguageFromLocale(value);
        }
    }
    return {};
}

fs::path DesktopActivity::SharedStorageDir() const {
    if (!_sharedStorageDir.empty()) {
        return _sharedStorageDir;
    }
    return fs::path(Application::persistentDataPath) / SharedStorageFolder;
}

std::optional<fs::path> DesktopActivity::SharedStoragePath(const std::string& path) const {
    // The scripts name files of the device's shared storage; on the desktop
    // that is one folder, and no name may reach outside it.
    fs::path relative = fs::path(path).relative_path().lexically_normal();
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return SharedStorageDir() / relative;
}

std::string DesktopActivity::ReadSharedFile(const std::string& path) const {
    auto file = SharedStoragePath(path);
    if (!file) {
        return {};
    }
    std::ifstream in(*file, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

bool DesktopActivity::WriteSharedFile(const std::string& path, const std::string& content) const {
    auto file = SharedStoragePath(path);
    if (!file) {
        return false;
    }
    std::error_code error;
    // A failure here isn't checked by itself; it shows when the stream cannot open the file.
    fs::create_directories(file->parent_path(), error);
    std::ofstream out(*file, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes the buffer, so the test below also catches a write that fails only at that
    // point.
    out.close();
    if (!out) {
        Console::LogError(Format("DesktopActivity: cannot write {0}", file->string()));
        return false;
    }
    return true;
}

bool DesktopActivity::DeleteSharedFile(const std::string& path) const {
    auto file = SharedStoragePath(path);
    std::error_code error;
    // The regular-file test keeps remove from deleting an empty folder. A missing file answers
    // false.
    return file && fs::is_regular_file(*file, error) && fs::remove(*file, error);
}

NativeValue DesktopActivity::Answer(const std::string& method,
                                    const std::vector<NativeValue>& args) {
    if (method == "getLang") {
        return EnvironmentLanguage();
    }
    if (method == "getDeviceID") {
        return SystemInfo::deviceUniqueIdentifier;
    }
    if (method == "getScreenWidth") {
        return Screen::width;
    }
    if (method == "getScreenHeight" || method == "getKeyboardHeight") {
        return Screen::height;
    }
    if (method == "readSdcardFile") {
        return ReadSharedFile(TextArg(args, 0, method));
    }
    if (method == "writeSdcardFile") {
        return WriteSharedFile(TextArg(args, 0, method), TextArg(args, 1, method));
    }
    if (method == "deleteSdcardFile") {
        return DeleteSharedFile(TextArg(args, 0, method));
    }
    if (method == "quitGame") {
        Application::Quit();
    }
    return {};
}

}  // namespace orv::engine
