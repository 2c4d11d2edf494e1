// The package update check: when a newer package (or another process
// architecture) is found, downloaded resources the new index no longer
// matches are discarded and the lazy downloads of the new index recorded.

#include <unordered_map>

#include "core/OrvDef.h"
#include "core/log/OrvLog.h"
#include "core/shell/OrvCore.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PreferenceStore.h"
#include "platform/OrvUtils.h"
#include "res/FileUtils.h"
#include "res/ResIndex.h"
#include "res/loader/AssetBundleLoader.h"

namespace orv {

using engine::PreferenceStore;

namespace {

constexpr const char* kVersionKey = "__version__";
constexpr const char* kAabFlagKey = "__aabflag__";
constexpr const char* kArchKey = "__currarch__";

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

// False, with the state left as it was, when the package's index is
// missing or unreadable: installing it would mark the update done and let
// stale data copies shadow the package for good.
bool ProcessUpdate(const std::string& app) {
    const std::string& indexName =
        OrvUtils::Is32Bit() ? OrvCore::VERSION_FILE_32 : OrvCore::VERSION_FILE;
    if (!FileUtils::IsResInApp(indexName)) {
        OrvLog::Error("Core", "package {0} is missing; the update is left for the next start",
                      indexName);
        return false;
    }
    const std::string newIndex = FileUtils::ReadResStringInApp(indexName);
    // The reader drops entries whose paths would leave the resource root.
    auto entries = ResIndex::Parse(newIndex, "package " + indexName);
    if (!entries) {
        return false;
    }

    std::unordered_map<std::string, std::string> oldDigests;
    if (FileUtils::IsResInData(OrvCore::VERSION_FILE)) {
        auto old = ResIndex::Parse(FileUtils::ReadResStringInData(OrvCore::VERSION_FILE),
                                   "data " + OrvCore::VERSION_FILE);
        for (const ResIndexEntry& entry : old.value_or(std::vector<ResIndexEntry>{})) {
            oldDigests.emplace(entry.path, entry.md5);
        }
    }

    for (const ResIndexEntry& entry : *entries) {
        auto old = oldDigests.find(entry.path);
        if (old == oldDigests.end() || !EqualsIgnoreCase(old->second, entry.md5)) {
            OrvCore::SetLazyDownload(app, entry);
            FileUtils::DeleteRes(entry.path);
        } else if (entry.type == ResIndex::TypeLua) {
            OrvCore::SetLazyDownload(app, entry);
        }
    }

    FileUtils::DeleteResDirectory("src");
    FileUtils::DeleteResDirectory("sdkchat");
    FileUtils::DeleteFileDirectory("__tmp__res__");
    PreferenceStore::SetString("__tmp__version__", "");
    PreferenceStore::SetInt("__IOS32__FIRST__UPDATED__", 0);
    PreferenceStore::SetInt("__IS__UPDATING__", 0);
    FileUtils::DeleteRes(OrvCore::VERSION_FILE);
    FileUtils::WriteRes(OrvCore::VERSION_FILE, newIndex);
    PreferenceStore::SetString(kVersionKey, app);
    return true;
}

}  // namespace

void OrvCore::CheckPkgUpdate() {
    engine::Console::Log("CheckPkgUpdate============================================");
    const std::string stored = PreferenceStore::GetString(kVersionKey, "");
    const std::string app = engine::Application::version;
    const std::string aab = PreferenceStore::GetString(kAabFlagKey, "");
    const std::string arch = OrvUtils::Is32Bit() ? "arm" : "arm64";
    const std::string lastArch = PreferenceStore::GetString(kArchKey, "");
    const bool archChanged = !lastArch.empty() && !EqualsIgnoreCase(lastArch, arch);
    engine::Console::Log("currVersion" + stored);

    if (!stored.empty() && (OrvUtils::CompVersion(stored, app) < 0 || aab.empty() || archChanged)) {
        bool done = false;
        try {
            done = ProcessUpdate(app);
        } catch (const std::exception& e) {
            // A failed file operation leaves "__version__" as it was, so the
            // next start processes the update again.
            OrvLog::Error("Core", "CheckPkgUpdate failed: {0}", e.what());
        }
        // The markers that made this start process the update stay as they
        // were too, or the retry would not happen.
        if (!done) {
            return;
        }
    }
    if (aab.empty()) {
        PreferenceStore::SetString(kAabFlagKey, app);
    }
    if (lastArch.empty() || archChanged) {
        PreferenceStore::SetString(kArchKey, arch);
    }
}

void OrvCore::SetLazyDownload(const std::string& version, const ResIndexEntry& entry) {
    const std::string key = ResIndex::LazyRecordKey(entry);
    if (!key.empty()) {
        PreferenceStore::SetString(key, ResIndex::LazyRecordValue(entry, version));
    }
}

void OrvCore::ReloadManifest() {
    const std::string line = Format(
        "=============================== RELOAD {0} MANIFEST ===============================",
        OrvDef::GetBuildPlatformName());
    OrvLog::Info("Core", line);
    AssetBundleLoader::ReloadManifest();
    OrvLog::Info("Core", line);
}

void OrvCore::CheckArabic(const std::string&) {
    if (PreferenceStore::GetInt("__is_arabic__", 0) > 0) {
        IsArabic = true;
        return;
    }
    IsArabic = Lower(GameLang.substr(0, 2)) == "ar";
}

}  // namespace orv
