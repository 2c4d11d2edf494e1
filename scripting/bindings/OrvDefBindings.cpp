#include "core/OrvDef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindOrvDef(bind::Registry& registry) {
    registry.StaticClass("OrvDef", "Platform names, path roots and framework constants.")
        .Constant("HotResDir", OrvDef::HotResDir, "The authoring folder of hot resources.")
        .Constant("ResDir", OrvDef::ResDir,
                  "The resource folder name inside the package and data roots.")
        .Constant("ABExt", OrvDef::ABExt, "The file extension of asset bundles.")
        .Constant("LazyWebDownloadPrefix", OrvDef::LazyWebDownloadPrefix,
                  "Preference-key prefix of a pending web download.")
        .Constant("LazyLz4DownloadPrefix", OrvDef::LazyLz4DownloadPrefix,
                  "Preference-key prefix of a pending compressed download.")
        .Constant("LazyLuaDownloadPrefix", OrvDef::LazyLuaDownloadPrefix,
                  "Preference-key prefix of a pending script download.")
        .Constant("LuaExt", OrvDef::LuaExt, "The file extension of scripts.")
        .Constant("FrameRate", OrvDef::FrameRate, "The default target frame rate.")
        .Constant("PrefLangKey", OrvDef::PrefLangKey, "Preference key of the chosen language.")
        .Constant("PrefServerKey", OrvDef::PrefServerKey, "Preference key of the chosen server.")
        .Constant("LangUS", OrvDef::LangUS, "The English language code.")
        .Constant("LangTW", OrvDef::LangTW, "The traditional Chinese language code.")
        .StaticReadOnly("RelativeResPath", &OrvDef::RelativeResPath,
                        "Resource root in the package.")
        .StaticReadOnly("DataResPath", &OrvDef::DataResPath, "Data resource root, file protocol.")
        .StaticReadOnly("DataResPathNoFileProtocol", &OrvDef::DataResPathNoFileProtocol,
                        "Data resource root.")
        .StaticReadOnly("AppRawPath", &OrvDef::AppRawPath, "The package's asset folder.")
        .StaticReadOnly("AppResPath", &OrvDef::AppResPath, "Package resource root, file protocol.")
        .StaticReadOnly("AppResPathNoFileProtocol", &OrvDef::AppResPathNoFileProtocol,
                        "Package resource root.")
        .StaticReadOnly("DataPath", &OrvDef::DataPath, "The writable data directory.")
        .StaticReadOnly("LogPath", &OrvDef::LogPath, "The log folder.")
        .StaticReadOnly("CrashPath", &OrvDef::CrashPath, "The crash dump folder.")
        .Static("GetBuildPlatformName", &OrvDef::GetBuildPlatformName, "The platform name.")
        .Static("GetFileProtocol", &OrvDef::GetFileProtocol, "The platform's file protocol.")
        .Static("GetDefaultLang", &OrvDef::GetDefaultLang, "The default game language.")
        .Static("GetSdkLang", &OrvDef::GetSdkLang, "The SDK's name of a game language.");
}

}  // namespace orv
