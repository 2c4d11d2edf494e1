/*
 * Tells whether bundles are local, lists the bundles that assets need, and can mark bundles for
 * download again. Asset paths are first turned into bundle paths; locality is then read from
 * records in the preference store, not from the files on disk. Only ResetLazyDownload changes
 * anything: it collects bundles, matches them with the data index, then writes a record and
 * deletes the file for each match.
 */
#include <algorithm>
#include <unordered_set>

#include "core/OrvDef.h"
#include "core/PathCheck.h"
#include "core/log/OrvLog.h"
#include "engine/PreferenceStore.h"
#include "res/FileUtils.h"
#include "res/ResIndex.h"
#include "res/ResManager.h"
#include "res/ResModule.h"
#include "res/loader/AssetBundleLoader.h"

namespace orv {

namespace {

constexpr const char* kTag = "ResManager";
constexpr const char* kUpdatingKey = "__IS__UPDATING__";
constexpr const char* kIndexFile = "version.json";

// Only the presence of the key counts; its value is not read.
bool HasWebRecord(const std::string& abUrl) {
    return engine::PreferenceStore::HasKey(OrvDef::LazyWebDownloadPrefix + abUrl);
}

}  // namespace

bool ResManager::IsLocalRes(const std::string& abUrl) {
    if (abUrl.empty() || HasWebRecord(abUrl)) {
        return false;
    }
    auto dependencies = AssetBundleLoader::GetAllABDependencies(abUrl);
    return std::none_of(dependencies.begin(), dependencies.end(), HasWebRecord);
}

bool ResManager::IsLocalAsset(const std::string& path) {
    return !path.empty() && IsLocalRes(ResModule::GetABUrl(path, false));
}

bool ResManager::IsLocalAssets(const std::vector<std::string>& paths) {
    // This list already contains the dependencies, so one pass over it is enough.
    auto bundles = ResModule::GetAllABUrls(paths, false);
    return std::none_of(bundles.begin(), bundles.end(), HasWebRecord);
}

void ResManager::ResetLazyDownload(const std::string& path) {
    if (path.empty()) {
        return;
    }
    std::string abUrl = ResModule::GetABUrl(path, false);
    if (abUrl.empty() || engine::PreferenceStore::GetInt(kUpdatingKey) == 1) {
        return;
    }
    // Bundles that already have a web record are left out: they still count as not local and need
    // no reset.
    std::unordered_set<std::string> collected;
    if (!HasWebRecord(abUrl)) {
        collected.insert(abUrl);
    }
    for (const auto& dependency : AssetBundleLoader::GetAllABDependencies(abUrl)) {
        if (!HasWebRecord(dependency)) {
            collected.insert(dependency);
        }
    }
    if (collected.empty() || !FileUtils::IsResInData(kIndexFile)) {
        return;
    }
    auto entries = ResIndex::Parse(FileUtils::ReadResStringInData(kIndexFile), kIndexFile);
    if (!entries) {
        return;
    }
    for (const auto& entry : *entries) {
        if (entry.type != ResIndex::TypeWeb || !collected.contains(entry.path)) {
            continue;
        }
        // The index is outside input: its paths must not lead out of the
        // data folder before a file is deleted there.
        if (!IsSafeRelativePath(entry.path, kTag)) {
            continue;
        }
        // The record is written before the file is deleted. The other way round, an interruption
        // between the two steps would leave neither the file nor a record of it. If the deletion
        // throws, the record stays and the loop goes on with the next entry.
        engine::PreferenceStore::SetString(OrvDef::LazyLuaDownloadPrefix + entry.path, entry.json);
        try {
            FileUtils::DeleteRes(entry.path);
        } catch (const std::exception& exception) {
            OrvLog::Error(kTag, "ResetLazyDownload cannot delete [{0}]: {1}", entry.path,
                          exception.what());
        }
    }
}

std::vector<std::string> ResManager::GetAllABUrls(const std::vector<std::string>& paths) {
    return ResModule::GetAllABUrls(paths, false);
}

std::vector<std::string> ResManager::GetAllABDependenciesUrl(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::string abUrl = ResModule::GetABUrl(path, false);
    std::vector<std::string> result{abUrl};
    auto dependencies = AssetBundleLoader::GetAllABDependencies(abUrl);
    result.insert(result.end(), dependencies.begin(), dependencies.end());
    return result;
}

}  // namespace orv
