/*
 * Turns a JSON list of groups of asset paths into Lua table text and writes it to the log and a
 * file. ParseGroups checks the input, ResPriorityText builds the text, and ResPriority outputs it;
 * malformed input stops the chain before any output.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_set>
#include "engine/json/JsonParse.h"

#include "core/OrvDef.h"
#include "core/log/OrvLog.h"
#include "engine/Console.h"
#include "res/ResManager.h"
#include "res/ResModule.h"

namespace orv {

namespace {

constexpr const char* kTag = "ResManager";

// The groups of asset paths; nothing unless js is an array of arrays of
// strings.
std::optional<std::vector<std::vector<std::string>>> ParseGroups(const std::string& js) {
    std::string error;
    auto json = engine::json::ParseBounded(js, error);
    if (!json || !json->is_array()) {
        return std::nullopt;
    }
    std::vector<std::vector<std::string>> groups;
    for (const auto& group : *json) {
        if (!group.is_array()) {
            return std::nullopt;
        }
        auto& paths = groups.emplace_back();
        for (const auto& path : group) {
            if (!path.is_string()) {
                return std::nullopt;
            }
            paths.push_back(path.get<std::string>());
        }
    }
    return groups;
}

}  // namespace

std::optional<std::string> ResManager::ResPriorityText(const std::string& js) {
    auto groups = ParseGroups(js);
    if (!groups) {
        return std::nullopt;
    }
    std::string text = "local priority_res = {\n";
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < groups->size(); ++i) {
        std::vector<std::string> kept;
        for (auto& bundle : ResModule::GetAllABUrls((*groups)[i], false)) {
            // A bundle is listed only under the first group that needs it. If group 1 needs a_web
            // and group 2 needs a_web and b_web, the text has a_web under [1] and only b_web under
            // [2].
            if (seen.insert(bundle).second && bundle.find("_web") != std::string::npos) {
                kept.push_back(std::move(bundle));
            }
        }
        if (kept.empty()) {
            continue;
        }
        // Keys are the group's position counted from 1. A group with nothing to list is left out
        // but keeps its number, so the keys can run [1], [3].
        text += "\t[" + std::to_string(i + 1) + "] = {\n";
        for (const auto& bundle : kept) {
            text += "\t\t\"" + bundle + "\",\n";
        }
        text += "\t},\n";
    }
    text += "}";
    return text;
}

bool ResManager::ResPriority(const std::string& js, const std::string& path) {
    auto text = ResPriorityText(js);
    if (!text) {
        OrvLog::Error(kTag, "ResPriority: not a JSON array of groups of asset paths.");
        return false;
    }
    engine::Console::Log(*text);
    const std::string fullPath = OrvDef::AppPath() + "/RecycleBin/" + path;
    std::ofstream file(fullPath, std::ios::binary | std::ios::trunc);
    if (file) {
        file << *text;
        // Closing flushes the text, so the test below catches a failed write as well as a failed
        // open.
        file.close();
    }
    if (!file) {
        OrvLog::Error(kTag, "ResPriority cannot write [{0}]: {1}", fullPath, std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace orv
