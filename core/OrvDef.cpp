/*
 * Derives the resource roots from the engine's platform and its data, streaming and persistent
 * paths, and maps game languages to SDK ones. InitResSetting stores its results in static strings
 * that the header's getters return, so it has to run before they are read, and running it again
 * overwrites whatever the setters stored. The other path functions work out their result on each
 * call and do not depend on it.
 */
#include "core/OrvDef.h"

#include "core/GameLangHolder.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "engine/Application.h"
#include "engine/Format.h"

namespace orv {

using engine::Application;
using engine::RuntimePlatform;

namespace {

// The error code overload keeps a failure from throwing. The path is returned either way, so a
// folder that could not be made is noticed only when something uses it.
std::string EnsureDirectory(const std::string& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

}  // namespace

std::string OrvDef::GetBuildPlatformName() {
    switch (Application::platform) {
        case RuntimePlatform::OSXPlayer:
            return "OSX";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        case RuntimePlatform::Android:
            return "Android";
        // The macOS editor also ends up here, so it shares the Windows bundle folder name.
        default:
            return "Windows";
    }
}

std::string OrvDef::GetFileProtocol() {
    auto platform = Application::platform;
    if (platform == RuntimePlatform::WindowsEditor || platform == RuntimePlatform::WindowsPlayer) {
        return "file:///";
    }
    return "file://";
}

std::string OrvDef::DataResPathNoFileProtocol() {
    return Format("{0}/{1}/{2}/", Application::persistentDataPath, ResDir, GetBuildPlatformName());
}

void OrvDef::InitResSetting() {
    const std::string platformName = GetBuildPlatformName();
    const std::string protocol = GetFileProtocol();
    _relativeResPath = Format("{0}/{1}/", ResDir, platformName);
    _dataResPath = protocol + DataResPathNoFileProtocol();
    switch (Application::platform) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::WindowsEditor:
            _appRawPath = Format("{0}/", EditorRawFullPath());
            _appResPath = Format("{0}{1}/{2}/", protocol, EditorResFullPath(), platformName);
            _appResPathNoFileProtocol = Format("{0}/{1}/", EditorResFullPath(), platformName);
            break;
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::IPhonePlayer:
            _appRawPath = Format("{0}/", Application::streamingAssetsPath);
            _appResPath = Format("{0}{1}/{2}/{3}/", protocol, Application::streamingAssetsPath,
                                 ResDir, platformName);
            _appResPathNoFileProtocol =
                Format("{0}/{1}/{2}/", Application::streamingAssetsPath, ResDir, platformName);
            break;
        case RuntimePlatform::Android:
            _appRawPath = Format("{0}{1}/", Application::dataPath, "!/assets");
            _appResPath = Format("jar:{0}{1}{2}{3}/{4}/", protocol, Application::dataPath,
                                 "!/assets/", ResDir, platformName);
            _appResPathNoFileProtocol =
                Format("{0}{1}{2}/{3}/", Application::dataPath, "!/assets/", ResDir, platformName);
            break;
        default:
            // Cleared so that no package roots from an earlier call or setter remain. The relative
            // and data roots are already set by this point.
            _appRawPath.clear();
            _appResPath.clear();
            _appResPathNoFileProtocol.clear();
            break;
    }
}

std::string OrvDef::PkgName() {
    return Application::identifier;
}
std::string OrvDef::AppPath() {
    return Application::dataPath;
}
std::string OrvDef::StrPath() {
    return Application::streamingAssetsPath;
}
std::string OrvDef::DataPath() {
    return Application::persistentDataPath;
}

std::string OrvDef::DatabasePath() {
    return EnsureDirectory(Format("{0}/Databases/", Application::persistentDataPath));
}
std::string OrvDef::LogPath() {
    return EnsureDirectory(Format("{0}/Logs/", Application::persistentDataPath));
}
std::string OrvDef::CrashPath() {
    return EnsureDirectory(Format("{0}/Crashes/", Application::persistentDataPath));
}

std::string OrvDef::EditorProductFullPath() {
    // Resolved against the current working directory at the time of the call, then tidied as text
    // without looking at the disk.
    return std::filesystem::absolute(ProductDir).lexically_normal().string();
}
std::string OrvDef::EditorRawFullPath() {
    return EditorProductFullPath();
}
std::string OrvDef::EditorResFullPath() {
    return std::filesystem::absolute(ResBuildDir).lexically_normal().string();
}

std::string OrvDef::GetSdkLang() {
    return GetSdkLang(GameLangHolder::Value);
}

std::string OrvDef::GetSdkLang(const std::string& gameLang) {
    // Built once, on the first call. Both Chinese codes map to zh_TW, and a code without an entry,
    // such as en_us or an empty one, gives en_EN.
    static const std::map<std::string, std::string> table = {
        {"zh_tw", "zh_TW"}, {"zh_cn", "zh_TW"}, {"de_de", "de_DE"},
        {"fr_fr", "fr_FR"}, {"ja_jp", "ja_JP"}, {"ko_kr", "ko_KR"},
        {"ru_ru", "ru_RU"}, {"es_es", "es_ES"}, {"tr_tr", "tr_TR"},
    };
    auto it = table.find(gameLang);
    return it == table.end() ? "en_EN" : it->second;
}

}  // namespace orv
