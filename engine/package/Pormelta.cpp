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

// The size last reported per path on this thread; see the header.
struct ReportedSize {
    std::string location;
    std::uint64_t size = 0;
    bool valid = false;
};
thread_local ReportedSize tReported;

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
using orv::engine::tReported;

extern "C" int DllAUIsFileExist(const char* path, int isLua) {
    auto location = Pormelta::Locate(path, isLua != 0);
    return location && Files::IsFile(*location) ? 1 : 0;
}

extern "C" unsigned int DllAUGetFileSize(const char* path, int isLua) {
    auto location = Pormelta::Locate(path, isLua != 0);
    if (!location) {
        return 0;
    }
    std::uint64_t size = Files::FileSize(*location).value_or(0);
    if (size > std::numeric_limits<unsigned int>::max()) {
        orv::engine::Console::LogError(
            orv::Format("pormelta: \"{0}\" is too large ({1} bytes)", path, size));
        size = 0;
    }
    tReported = {*location, size, true};
    return static_cast<unsigned int>(size);
}

extern "C" void DllAUGetFileContent(const char* path, unsigned char* buffer, int isLua) {
    auto location = Pormelta::Locate(path, isLua != 0);
    if (!location || !buffer) {
        return;
    }
    auto bytes = Files::ReadAll(*location);
    if (!bytes) {
        return;
    }
    std::size_t count = bytes->size();
    if (tReported.valid && tReported.location == *location) {
        count = std::min<std::size_t>(count, static_cast<std::size_t>(tReported.size));
    }
    if (count > 0) {
        std::memcpy(buffer, bytes->data(), count);
    }
}
