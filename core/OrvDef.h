#pragma once
// Names and locations every other part builds paths from: the build platform
// name, fixed folder and file names, the path roots of the resource system
// (inside the package and in the writable data directory) and the language
// tables. InitResSetting computes the roots once at start; every root ends
// with "/".

#include <string>

namespace orv {

class OrvDef {
public:
    static inline const std::string HotResDir = "HotRes";
    static inline const std::string ProductDir = "Product";
    static inline const std::string ResBuildDir = "Product/Bundles";
    static inline const std::string ResBuildLZMADir = "Product/BundlesLZMA";
    static inline const std::string ResDir = "Bundles";
    static inline const std::string ABExt = ".bytes";
    static inline const std::string LazyWebDownloadPrefix = "__lazy_web_download__";
    static inline const std::string LazyLz4DownloadPrefix = "__lazy_lz4_download__";
    static inline const std::string LazyLuaDownloadPrefix = "__lazy_lua_download__";
    static inline const std::string LuaDirectory = "Assets/Lua/";
    static inline const std::string AssetRootDirectory = "Assets/HotRes/";
    static constexpr int FrameRate = 30;
    static inline const std::string LuaExt = ".lua";
    static inline const std::string LangFormat = "{0}.lang";
    static inline const std::string PrefLangKey = "Vorta.Lang";
    static inline const std::string PrefServerKey = "nuvanu.Server";
    static inline const std::string LangUS = "en_us";
    static inline const std::string LangTW = "zh_tw";

    // "OSX", "iOS", "Android", or "Windows" for every other platform.
    static std::string GetBuildPlatformName();
    // "file:///" on Windows editor and player, "file://" elsewhere.
    static std::string GetFileProtocol();
    static void InitResSetting();

    static const std::string& RelativeResPath() { return _relativeResPath; }
    static const std::string& DataResPath() { return _dataResPath; }
    static const std::string& AppRawPath() { return _appRawPath; }
    static const std::string& AppResPath() { return _appResPath; }
    static const std::string& AppResPathNoFileProtocol() { return _appResPathNoFileProtocol; }
    static void SetRelativeResPath(std::string value) { _relativeResPath = std::move(value); }
    static void SetDataResPath(std::string value) { _dataResPath = std::move(value); }
    static void SetAppRawPath(std::string value) { _appRawPath = std::move(value); }
    static void SetAppResPath(std::string value) { _appResPath = std::move(value); }
    static void SetAppResPathNoFileProtocol(std::string value) {
        _appResPathNoFileProtocol = std::move(value);
    }
    // Computed on every read from the persistent data directory.
    static std::string DataResPathNoFileProtocol();

    static std::string PkgName();
    static std::string AppPath();
    static std::string StrPath();
    static std::string DataPath();

    // Each read creates the folder when it is missing.
    static std::string DatabasePath();
    static std::string LogPath();
    static std::string CrashPath();

    static std::string EditorProductFullPath();
    static std::string EditorRawFullPath();
    static std::string EditorResFullPath();
    static std::string GetEditorActiveBuildTarget() { return {}; }

    static std::string GetDefaultLang() { return LangUS; }
    // The SDK's form of a game language code; exact, case-sensitive match.
    static std::string GetSdkLang(const std::string& gameLang);
    // The same for the current game language.
    static std::string GetSdkLang();

private:
    static inline std::string _relativeResPath;
    static inline std::string _dataResPath;
    static inline std::string _appRawPath;
    static inline std::string _appResPath;
    static inline std::string _appResPathNoFileProtocol;
};

}  // namespace orv
