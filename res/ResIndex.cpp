/*
 * Turns index text into checked entries, and entries into lazy-download records and back. Parse
 * and ParseLazyRecord take the same path: the bounded JSON parser, then ReadEntry for the member
 * types, then IsSafeRelativePath, so an entry reaches the caller only after passing all three.
 * ReadEntry hands its reason back as text and leaves logging to its caller, which knows the
 * source. Each entry keeps its own JSON text, and LazyRecordValue starts from that, so members
 * this code does not read survive in the record.
 */
#include "res/ResIndex.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/OrvDef.h"
#include "core/PathCheck.h"
#include "core/log/OrvLog.h"
#include "engine/json/JsonParse.h"

namespace orv {

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kTag = "ResModule";

// The entry's members; a reason when one has the wrong type.
std::optional<ResIndexEntry> ReadEntry(const Json& object, std::string& problem) {
    if (!object.is_object()) {
        problem = "it is not an object";
        return std::nullopt;
    }
    ResIndexEntry entry;
    auto path = object.find("path");
    if (path == object.end() || !path->is_string()) {
        problem = "it has no \"path\" string";
        return std::nullopt;
    }
    entry.path = path->get<std::string>();
    // Apart from "path", members are optional: an absent one keeps the default of ResIndexEntry,
    // while one of the wrong type rejects the whole entry.
    for (auto [key, target] : {std::pair{"md5", &entry.md5}, std::pair{"res", &entry.res}}) {
        auto it = object.find(key);
        if (it == object.end()) {
            continue;
        }
        if (!it->is_string()) {
            problem = std::string("\"") + key + "\" is not a string";
            return std::nullopt;
        }
        *target = it->get<std::string>();
    }
    for (auto [key, target] : {std::pair{"type", &entry.type}, std::pair{"size", &entry.size}}) {
        auto it = object.find(key);
        if (it == object.end()) {
            continue;
        }
        auto number = engine::json::Integer(*it);
        // The range is checked before the narrowing cast below: 3000000000 is above 2147483647, so
        // it is refused and cannot wrap to a negative number.
        if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
            *number > std::numeric_limits<std::int32_t>::max()) {
            problem = std::string("\"") + key + "\" is not a 32-bit integer";
            return std::nullopt;
        }
        *target = static_cast<std::int32_t>(*number);
    }
    // Dumps the whole object, including members not read above; the ordered JSON type keeps them
    // in their original order.
    entry.json = object.dump();
    return entry;
}

}  // namespace

std::optional<std::vector<ResIndexEntry>> ResIndex::Parse(const std::string& text,
                                                          const std::string& sourceName) {
    std::string error;
    auto parsed = engine::json::ParseBounded<Json>(text, error);
    if (!parsed) {
        OrvLog::Error(kTag, "{0}: {1}", sourceName, error);
        return std::nullopt;
    }
    const Json& root = *parsed;
    auto resources = root.is_object() ? root.find("resources") : root.end();
    // The object test comes first so that the iterator is compared and followed only when it came
    // from find. An empty array passes and gives an empty list, which differs from nothing.
    if (!root.is_object() || resources == root.end() || !resources->is_array()) {
        OrvLog::Error(kTag, "{0}: not a resource index (no \"resources\" array)", sourceName);
        return std::nullopt;
    }
    std::vector<ResIndexEntry> entries;
    entries.reserve(resources->size());
    std::size_t index = 0;
    for (const auto& object : *resources) {
        std::string problem;
        auto entry = ReadEntry(object, problem);
        if (!entry) {
            OrvLog::Error(kTag, "{0}: resource {1} skipped: {2}", sourceName, index, problem);
        } else if (IsSafeRelativePath(entry->path, kTag)) {
            entries.push_back(std::move(*entry));
        }
        // Counts skipped entries too, so the logged number is the position in the array: if the
        // first and third of three are bad, the log names 0 and 2.
        ++index;
    }
    return entries;
}

std::string ResIndex::LazyPrefix(int type) {
    switch (type) {
        case TypeLua:
            return OrvDef::LazyLuaDownloadPrefix;
        case TypeLz4:
            return OrvDef::LazyLz4DownloadPrefix;
        case TypeWeb:
            return OrvDef::LazyWebDownloadPrefix;
        default:
            return {};
    }
}

std::string ResIndex::LazyRecordKey(const ResIndexEntry& entry) {
    std::string prefix = LazyPrefix(entry.type);
    // An empty prefix must not be joined to the path, or a kind without records would get the bare
    // path as its key.
    return prefix.empty() ? prefix : prefix + entry.path;
}

std::string ResIndex::LazyRecordValue(const ResIndexEntry& entry, const std::string& version) {
    // Parsing with exceptions turned off yields a value that is not an object when the text is
    // bad; the record is then rebuilt from the entry's fields.
    Json object = Json::parse(entry.json, nullptr, false);
    if (!object.is_object()) {
        object = Json::object({{"path", entry.path},
                               {"md5", entry.md5},
                               {"type", entry.type},
                               {"size", entry.size},
                               {"res", entry.res}});
    }
    // Replaces a "version" that is already there, so an entry that came from an older record can
    // be written again for a new version.
    object["version"] = version;
    return object.dump();
}

std::optional<ResIndexEntry> ResIndex::ParseLazyRecord(const std::string& value,
                                                       std::string* version) {
    std::string problem;
    auto parsed = engine::json::ParseBounded<Json>(value, problem);
    if (!parsed) {
        OrvLog::Error(kTag, "lazy record skipped: {0}", problem);
        return std::nullopt;
    }
    const Json& object = *parsed;
    // The "version" member is not checked here, but it stays in the entry's json, because
    // ReadEntry dumps the whole object.
    auto entry = ReadEntry(object, problem);
    if (!entry) {
        OrvLog::Error(kTag, "lazy record skipped: {0}", problem);
        return std::nullopt;
    }
    if (!IsSafeRelativePath(entry->path, kTag)) {
        return std::nullopt;
    }
    // Reached only on success, so after a rejected record the caller's string is unchanged. A
    // missing or non-string version is reported as "".
    if (version) {
        auto it = object.find("version");
        *version = it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    return entry;
}

std::string ResIndex::DownloadUrl(const std::string& cdnUrl, const ResIndexEntry& entry) {
    // Nothing is put between cdnUrl and res, so one of them must supply the slash: "cdn/", "ui/a"
    // and "12ef" give "cdn/ui/a.12ef". The digest is used in the letter case the index gave.
    return cdnUrl + entry.res + "." + entry.md5;
}

}  // namespace orv
