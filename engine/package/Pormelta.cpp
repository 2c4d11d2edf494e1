#include "engine/package/Pormelta.h"

#include <cstring>
#include <limits>
#include <mutex>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Format.h"
#include "engine/package/EntryPath.h"
#include "engine/package/Files.h"

namespace orv::engine {

namespace {

std::mutex gRootMutex;
std::string gLuaRoot;  // empty: the platform's resource root

// The resource root the packed scripts live in, named as the framework names
// the build platform.
std::string DefaultLuaRoot() {
    switch (Application::platform) {
        case RuntimePlatform::Android:
            return "Bundles/Android/";
        case RuntimePlatform::IPhonePlayer:
            return "Bundles/iOS/";
        case RuntimePlatform::OSXPlayer:
            return "Bundles/OSX/";
        default:
            return "Bundles/Windows/";
    }
}

// The file last sized on this thread, read whole when it was sized: the
// caller's next step is to read it into a buffer of that size, and a member
// that fails to read (damaged, above the size limit) must not be reported
// as that many bytes of nothing.
struct SizedFile {
    std::string location;
    Bytes bytes;
    bool valid = false;
};
thread_local SizedFile tSized;
}  // namespace

std::string Pormelta::LuaRoot() {
    std::lock_guard lock(gRootMutex);
    return gLuaRoot.empty() ? DefaultLuaRoot() : gLuaRoot;
}

void Pormelta::SetLuaRoot(std::string root) {
    if (!root.empty() && root.back() != '/') {
        root += '/';
    }
    std::lock_guard lock(gRootMutex);
    gLuaRoot = std::move(root);
}

std::optional<std::string> Pormelta::Locate(const char* path, bool isLua) {
    if (!path) {
        Console::LogError("pormelta: null path");
        return std::nullopt;
    }
    const std::string& folder = Application::streamingAssetsPath;
    if (folder.empty()) {
        Console::LogError(
            Format("pormelta: no package asset folder is set (reading \"{0}\")", path));
        return std::nullopt;
    }
    std::string relative = isLua ? LuaRoot() + path : std::string(path);
    auto normalized = NormalizeEntry(relative);
    if (!normalized) {
        Console::LogError(Format("pormelta: \"{0}\" leaves the package asset folder", path));
        return std::nullopt;
    }
    return folder + "/" + *normalized;
}

}  // namespace orv::engine

using orv::engine::Files;
using orv::engine::Pormelta;
using orv::engine::tSized;

extern "C" int DllAUIsFileExist(const char* path, int isLua) {
    auto location = Pormelta::Locate(path, isLua != 0);
    return location && Files::IsFile(*location) ? 1 : 0;
}

extern "C" unsigned int DllAUGetFileSize(const char* path, int isLua) {
    tSized = {};
    auto location = Pormelta::Locate(path, isLua != 0);
    if (!location || !Files::IsFile(*location)) {
        return 0;
    }
    auto bytes = Files::ReadAll(*location);
    if (!bytes) {
        return 0;
    }
    if (bytes->size() > std::numeric_limits<unsigned int>::max()) {
        orv::engine::Console::LogError(
            orv::Format("pormelta: \"{0}\" is too large ({1} bytes)", path, bytes->size()));
        return 0;
    }
    const auto size = static_cast<unsigned int>(bytes->size());
    tSized = {*location, std::move(*bytes), true};
    return size;
}

extern "C" void DllAUGetFileContent(const char* path, unsigned char* buffer, int isLua) {
    auto location = Pormelta::Locate(path, isLua != 0);
    if (!location || !buffer) {
        return;
    }
    // Without a size call first, the whole file as it is now.
    if (!tSized.valid || tSized.location != *location) {
        auto bytes = Files::ReadAll(*location);
        if (bytes && !bytes->empty()) {
            std::memcpy(buffer, bytes->data(), bytes->size());
        }
        return;
    }
    if (!tSized.bytes.empty()) {
        std::memcpy(buffer, tSized.bytes.data(), tSized.bytes.size());
    }
    tSized = {};
}
