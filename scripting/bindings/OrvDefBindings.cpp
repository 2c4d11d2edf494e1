#include "core/OrvDef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindOrvDef(bind::Registry& registry) {
    registry.StaticClass("OrvDef", "Platform names, path roots and framework constants.")
        .Constant("HotResDir", OrvDef::HotResDir, "")
        .Constant("ResDir", OrvDef::ResDir, "")
        .Constant("ABExt", OrvDef::ABExt, "")
        .Constant("LazyWebDownloadPrefix", OrvDef::LazyWebDownloadPrefix, "")
        .Constant("LazyLz4DownloadPrefix", OrvDef::LazyLz4DownloadPrefix, "")
        .Constant("LazyLuaDownloadPrefix", OrvDef::LazyLuaDownloadPrefix, "")
        .Constant("LuaExt", OrvDef::LuaExt, "")
        .Constant("FrameRate", OrvDef::FrameRate, "")
        .Constant("PrefLangKey", OrvDef::PrefLangKey, "")
        .Constant("PrefServerKey", OrvDef::PrefServerKey, "")
        .Constant("LangUS", OrvDef::LangUS, "")
        .Constant("LangTW", OrvDef::LangTW, "")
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
