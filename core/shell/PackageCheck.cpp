// The package update check: when a newer package (or another process
// architecture) is found, downloaded resources the new index no longer
// matches are discarded and the lazy downloads of the new index recorded.

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "core/OrvDef.h"
#include "core/log/OrvLog.h"
#include "core/shell/OrvCore.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PreferenceStore.h"
#include "platform/OrvUtils.h"
#include "res/FileUtils.h"
#include "res/PathCheck.h"

namespace orv {

using engine::PreferenceStore;
using nlohmann::json;

namespace {

// The app version whose index was last installed. ProcessUpdate writes it as its last step, and
// while it is empty CheckPkgUpdate processes nothing.
constexpr const char* kVersionKey = "__version__";
// Only whether this is empty is tested; the value stored is the app version at the time it was
// set.
constexpr const char* kAabFlagKey = "__aabflag__";
// "arm" or "arm64", as recorded by an earlier start, to notice a switch between them.
constexpr const char* kArchKey = "__currarch__";

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // a plain char can hold for non-ASCII bytes.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Used for digests and architecture names, so "AB12" and "ab12" count as the same content and
// cause no new download.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

// The "resources" array of an index text; empty when the text is no index.
json ResourcesOf(const std::string& text, const std::string& sourceName) {
    // With exceptions turned off, malformed text comes back as a discarded value that the next
    // test catches.
    json index = json::parse(text, nullptr, false);
    if (index.is_discarded() || !index.is_object()) {
        OrvLog::Error("Core", "{0} is not a valid resource index", sourceName);
        return json::array();
    }
    // An object without a "resources" array counts as an empty index and, unlike invalid text, is
    // not logged.
    auto it = index.find("resources");
    if (it == index.end() || !it->is_array()) {
        return json::array();
    }
    return *it;
}

// A missing or non-string member reads as empty, because get would throw on a value of another
// type. The entry must be an object.
std::string TextMember(const json& entry, const char* name) {
    auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts the type as a number or as text, so 2 and "2" both give 2. A missing or non-numeric type
// gives 0, which no caller acts on.
int TypeOf(const json& entry) {
    auto it = entry.find("type");
    if (it == entry.end()) {
        return 0;
    }
    if (it->is_number_integer()) {
        return it->get<int>();
    }
    if (it->is_string()) {
        try {
            return std::stoi(it->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

// Compares the package's index with the one in the data folder by path and digest, drops what
// changed, then installs the new index. The old index must be read first, since it is overwritten
// near the end.
void ProcessUpdate(const std::string& app) {
    std::unordered_map<std::string, std::string> oldDigests;
    if (FileUtils::IsResInData(OrvCore::VERSION_FILE)) {
        for (const json& entry : ResourcesOf(FileUtils::ReadResStringInData(OrvCore::VERSION_FILE),
                                             "data version.json")) {
            if (entry.is_object()) {
                // emplace keeps the first digest when a path occurs twice.
                oldDigests.emplace(TextMember(entry, "path"), TextMember(entry, "md5"));
            }
        }
    }

    // The name depends on the process, but the text is saved under VERSION_FILE either way, so the
    // next comparison finds it in one place.
    const std::string& indexName =
        OrvUtils::Is32Bit() ? OrvCore::VERSION_FILE_32 : OrvCore::VERSION_FILE;
    const std::string newIndex = FileUtils::ReadResStringInApp(indexName);
    for (const json& entry : ResourcesOf(newIndex, "package " + indexName)) {
        if (!entry.is_object()) {
            continue;
        }
        const std::string path = TextMember(entry, "path");
        auto old = oldDigests.find(path);
        // A path that is new or has another digest is recorded for lazy download and its data copy
        // deleted. With old digest "a1", a new "A1" keeps the file and "b2" discards it.
        if (old == oldDigests.end() || !EqualsIgnoreCase(old->second, TextMember(entry, "md5"))) {
            OrvCore::SetLazyDownload(app, entry);
            // Index paths are outside input: they must stay inside the data root.
            if (IsSafeRelativePath(path, "Core")) {
                FileUtils::DeleteRes(path);
            }
        } else if (TypeOf(entry) == 2) {
            // An unchanged entry of type 2 keeps its file but gets its record rewritten with the
            // new app version.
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
    // Kept last, so that an exception in any step above leaves the old version stored.
    PreferenceStore::SetString(kVersionKey, app);
}

}  // namespace

void OrvCore::CheckPkgUpdate() {
    engine::Console::Log("CheckPkgUpdate============================================");
    const std::string stored = PreferenceStore::GetString(kVersionKey, "");
    const std::string app = engine::Application::version;
    const std::string aab = PreferenceStore::GetString(kAabFlagKey, "");
    const std::string arch = OrvUtils::Is32Bit() ? "arm" : "arm64";
    const std::string lastArch = PreferenceStore::GetString(kArchKey, "");
    // No recorded architecture is not a change; otherwise a first start would look like a switch.
    const bool archChanged = !lastArch.empty() && !EqualsIgnoreCase(lastArch, arch);
    engine::Console::Log("currVersion" + stored);

    // An empty stored version skips the update. Otherwise one reason is enough: an older stored
    // version, an unset flag or a switch such as "arm" to "arm64".
    if (!stored.empty() && (OrvUtils::CompVersion(stored, app) < 0 || aab.empty() || archChanged)) {
        try {
            ProcessUpdate(app);
        } catch (const std::exception& e) {
            // A failed file operation leaves "__version__" as it was, so the
            // next start processes the update again.
            OrvLog::Error("Core", "CheckPkgUpdate failed: {0}", e.what());
        }
    }
    if (aab.empty()) {
        PreferenceStore::SetString(kAabFlagKey, app);
    }
    if (lastArch.empty() || archChanged) {
        PreferenceStore::SetString(kArchKey, arch);
    }
}

// Records an index entry in the preferences under a prefix chosen by its type, followed by its
// path. Types other than 2, 3 and 4 leave no record.
void OrvCore::SetLazyDownload(const std::string& version, const nlohmann::json& indexEntry) {
    // A copy, so that the version can be added without altering the caller's index.
    json entry = indexEntry;
    const char* prefix = nullptr;
    switch (TypeOf(entry)) {
        case 2:
            prefix = OrvDef::LazyLuaDownloadPrefix.c_str();
            break;
        case 3:
            prefix = OrvDef::LazyLz4DownloadPrefix.c_str();
            break;
        case 4:
            prefix = OrvDef::LazyWebDownloadPrefix.c_str();
            break;
        default:
            return;
    }
    entry["version"] = version;
    PreferenceStore::SetString(prefix + TextMember(entry, "path"), entry.dump());
}

void OrvCore::ReloadManifest() {
    const std::string line = Format(
        "=============================== RELOAD {0} MANIFEST ===============================",
        OrvDef::GetBuildPlatformName());
    OrvLog::Info("Core", line);
    OrvLog::Info("Core", line);
}

// The argument is not used: a positive "__is_arabic__" preference turns the flag on, and otherwise
// the first two letters of GameLang decide. "AR-eg" gives true, "en" or an empty code false, so
// GameLang has to be set before this runs.
void OrvCore::CheckArabic(const std::string&) {
    if (PreferenceStore::GetInt("__is_arabic__", 0) > 0) {
        IsArabic = true;
        return;
    }
    IsArabic = Lower(GameLang.substr(0, 2)) == "ar";
}

}  // namespace orv
