// ResModule: path resolution and the asset-to-bundle mapping.
#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "core/OrvDef.h"
#include "core/config/OrvConf.h"
#include "core/log/OrvLog.h"
#include "platform/package/ApkUtils.h"
#include "res/FileUtils.h"
#include "res/LowerInvariant.h"
#include "res/ResModule.h"

namespace orv {

std::optional<ResInfo> ResModule::GetResInfo(const std::string& url, bool withFileProtocol,
                                             bool isLua) {
    if (url.empty()) {
        OrvLog::Error("ResModule", "GetResInfo Url is Null.");
        return std::nullopt;
    }
    // The data folder is asked first, so a file there takes precedence over the one in the app
    // package. Only the package check depends on isLua.
    ResInfo inData = GetInDataResInfo(url, withFileProtocol);
    if (inData.PathType == PathType::InData) {
        return inData;
    }
    ResInfo inApp = GetInAppResInfo(url, withFileProtocol, isLua);
    if (inApp.PathType == PathType::InApp) {
        return inApp;
    }
    return std::nullopt;
}

// The path is filled in whether or not the file exists; callers must test PathType, which is
// Invalid for a missing file.
ResInfo ResModule::GetInDataResInfo(const std::string& url, bool withFileProtocol) {
    const bool exists = FileUtils::IsResInData(url);
    return ResInfo(
        (withFileProtocol ? OrvDef::DataResPath() : OrvDef::DataResPathNoFileProtocol()) + url,
        exists ? PathType::InData : PathType::Invalid);
}

ResInfo ResModule::GetInAppResInfo(const std::string& url, bool withFileProtocol, bool isLua) {
    // Lua files are looked up by the bare url, other files below RelativeResPath. The returned
    // path is built the same way for both.
    const bool exists = isLua ? ApkUtils::IsFileExist(url, true)
                              : ApkUtils::IsFileExist(OrvDef::RelativeResPath() + url, false);
    return ResInfo(
        (withFileProtocol ? OrvDef::AppResPath() : OrvDef::AppResPathNoFileProtocol()) + url,
        exists ? PathType::InApp : PathType::Invalid);
}

namespace {

std::size_t LastSeparator(std::string_view path) {
    return path.find_last_of("/\\");
}

std::string_view FileName(std::string_view path) {
    auto slash = LastSeparator(path);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderOf(std::string_view path) {
    auto slash = LastSeparator(path);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

}  // namespace

// With "Art" in ABDirs, "Art/UI/a.png" has folder "Art/UI", parent "Art" and first "Art", so it
// maps to "art/ui" plus ABExt. Unlisted, it gets its own bundle, "art/ui/a.png" plus ABExt.
// "Art/a.png" has an empty parent, so listing "Art" does not affect it.
std::string ResModule::GetABUrl(const std::string& url, bool isAB) {
    if (isAB) {
        return url;
    }
    std::string_view bundle = url;
    std::string_view name = FileName(url);
    // Requires a non-empty folder part. For a bare "a.png" the subtraction below would wrap
    // around.
    if (url.size() > name.size() + 1) {
        // The substr is taken from a view: std::string::substr would return a temporary and leave
        // folder dangling.
        std::string_view folder = std::string_view(url).substr(0, url.size() - name.size() - 1);
        std::string_view parent = FolderOf(folder);
        std::string first(parent.substr(0, parent.find_first_of("/\\")));
        const auto& dirs = OrvConf::ABDirs();
        if (dirs && dirs->count(first)) {
            bundle = folder;
        }
    }
    return ToLowerInvariant(bundle) + OrvDef::ABExt;
}

std::vector<std::string> ResModule::GetABUrls(const std::vector<std::string>& urls, bool isAB) {
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const auto& url : urls) {
        std::string bundle = GetABUrl(url, isAB);
        // Assets that share a folder bundle yield one entry, in the order of first use.
        if (seen.insert(bundle).second) {
            result.push_back(std::move(bundle));
        }
    }
    return result;
}

std::string ResModule::GetResName(const std::string& url) {
    std::string_view name = FileName(url);
    // Searches the file name only, so dots in folders do not count, and cuts just the last
    // extension: "UI/Btn.Big.png" gives "btn.big".
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return ToLowerInvariant(name);
}

}  // namespace orv
