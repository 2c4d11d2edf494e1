/*
 * Publishes OrvDef to scripts as one static class of constants, read-only paths and functions.
 * Constants are handed to the registry as values, while the paths are handed over as pointers to
 * the members, so that they can be read when a script asks. That difference matters because
 * InitResSetting, which is bound here too, computes the path roots again while the program runs.
 * GetSdkLang is the one entry with logic of its own, a choice between two ways to call it.
 */
#include <optional>
#include <string>

#include "core/OrvDef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Registration does not call InitResSetting, so a path that a script reads is whatever OrvDef
// holds or computes at that moment. Scripts should read such a path again after calling
// InitResSetting instead of keeping an older copy.
void BindOrvDef(bind::Registry& registry) {
    // The quoted names are what scripts write, so they have to stay the same even if a C++ member
    // is renamed. A new entry belongs under Constant only if it cannot change during the run;
    // anything InitResSetting can change needs StaticReadOnly. The data and package resource roots
    // come in pairs, with and without the file protocol, and are not interchangeable: a plain file
    // call needs the NoFileProtocol form. LangFormat is handed over unfilled, so its user puts the
    // package name in place of {0}.
    registry.StaticClass("OrvDef", "Platform names, path roots and framework constants.")
        .Constant("HotResDir", OrvDef::HotResDir, "The authoring folder of hot resources.")
        .Constant("ProductDir", OrvDef::ProductDir, "The authoring build output folder.")
        .Constant("ResBuildDir", OrvDef::ResBuildDir, "The authoring bundle output folder.")
        .Constant("ResBuildLZMADir", OrvDef::ResBuildLZMADir,
                  "The authoring output folder of LZMA-compressed bundles.")
        .Constant("ResDir", OrvDef::ResDir,
                  "The resource folder name inside the package and data roots.")
        .Constant("ABExt", OrvDef::ABExt, "The file extension of asset bundles.")
        .Constant("LazyWebDownloadPrefix", OrvDef::LazyWebDownloadPrefix,
                  "Preference-key prefix of a pending web download.")
        .Constant("LazyLz4DownloadPrefix", OrvDef::LazyLz4DownloadPrefix,
                  "Preference-key prefix of a pending compressed download.")
        .Constant("LazyLuaDownloadPrefix", OrvDef::LazyLuaDownloadPrefix,
                  "Preference-key prefix of a pending script download.")
        .Constant("LuaDirectory", OrvDef::LuaDirectory, "The authoring script folder.")
        .Constant("AssetRootDirectory", OrvDef::AssetRootDirectory,
                  "The authoring asset root folder.")
        .Constant("LuaExt", OrvDef::LuaExt, "The file extension of scripts.")
        .Constant("LangFormat", OrvDef::LangFormat,
                  "Name of the language file on shared storage; {0} is the package name.")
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
        .StaticReadOnly("PkgName", &OrvDef::PkgName, "The application's package identifier.")
        .StaticReadOnly("AppPath", &OrvDef::AppPath, "The data path (the package file).")
        .StaticReadOnly("StrPath", &OrvDef::StrPath, "The package asset folder.")
        .StaticReadOnly("DataPath", &OrvDef::DataPath, "The writable data directory.")
        .StaticReadOnly("DatabasePath", &OrvDef::DatabasePath, "The database folder.")
        .StaticReadOnly("LogPath", &OrvDef::LogPath, "The log folder.")
        .StaticReadOnly("CrashPath", &OrvDef::CrashPath, "The crash dump folder.")
        .StaticReadOnly("EditorProductFullPath", &OrvDef::EditorProductFullPath,
                        "The authoring build folder (editor only).")
        .StaticReadOnly("EditorRawFullPath", &OrvDef::EditorRawFullPath,
                        "The authoring raw folder (editor only).")
        .StaticReadOnly("EditorResFullPath", &OrvDef::EditorResFullPath,
                        "The authoring bundle folder (editor only).")
        .Static("GetBuildPlatformName", &OrvDef::GetBuildPlatformName, "The platform name.")
        .Static("GetFileProtocol", &OrvDef::GetFileProtocol, "The platform's file protocol.")
        .Static("GetDefaultLang", &OrvDef::GetDefaultLang, "The default game language.")
        .Static("GetEditorActiveBuildTarget", &OrvDef::GetEditorActiveBuildTarget,
                "Empty outside the editor.")
        .Static("InitResSetting", &OrvDef::InitResSetting, "Computes the path roots again.")
        .Static(
            "GetSdkLang",
            [](const std::optional<std::string>& lang) {
                // Without an argument, or with nil, the call without parameters picks the
                // language; a given text, even an empty one, goes to the form that takes a
                // language. The lambda is needed because a bare function pointer has one fixed
                // parameter list and could offer only one of the two calls.
                return lang ? OrvDef::GetSdkLang(*lang) : OrvDef::GetSdkLang();
            },
            "The SDK's name of a game language (by default the current one).");
}

}  // namespace orv
