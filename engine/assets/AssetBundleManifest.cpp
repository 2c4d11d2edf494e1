/*
 * Reads a build's dependency document into records and answers queries about them. Decode checks
 * the JSON and passes the records to the constructor, which drops duplicates and self-references
 * and indexes the rest by name. The queries then work on _records in document order, with _index
 * giving a name's position.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <functional>
#include <unordered_set>

#include "engine/assets/JsonValues.h"

namespace orv::engine {

AssetBundleManifest::AssetBundleManifest(std::vector<Record> records) {
    SetName(kEntryName);
    for (Record& record : records) {
        // The first record of a name wins; a later one is dropped together with its dependencies.
        if (_index.count(record.name)) {
            continue;
        }
        std::erase(record.dependencies, record.name);
        // Must come before the push: size() is then the position the record is about to take (2
        // for the third distinct name), and the name has not been moved away yet.
        _index.emplace(record.name, _records.size());
        _records.push_back(std::move(record));
    }
}

// Decoding is all or nothing: one bad record rejects the whole document.
std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Decode(std::string_view text,
                                                                 std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    nlohmann::json bundles;
    if (!doc->is_object() || !doc->contains("bundles") ||
        !json::Section(*doc, "bundles", true, bundles, error)) {
        // Replaces whatever Section reported, so each way of getting the array wrong gives the
        // same message.
        error = "a manifest is an object with a \"bundles\" array";
        return nullptr;
    }
    std::vector<Record> records;
    records.reserve(bundles.size());
    for (const auto& bundle : bundles) {
        auto name = bundle.is_object() ? bundle.find("name") : bundle.end();
        if (!bundle.is_object() || name == bundle.end() || !name->is_string()) {
            error = "every manifest record has a \"name\"";
            return nullptr;
        }
        Record record{name->get<std::string>(), {}};
        // The key is optional; without it the record has an empty list.
        if (auto deps = bundle.find("dependencies"); deps != bundle.end()) {
            if (!deps->is_array()) {
                error = "\"dependencies\" of " + record.name + " is not an array";
                return nullptr;
            }
            for (const auto& dep : *deps) {
                if (!dep.is_string()) {
                    error = "a dependency of " + record.name + " is not a string";
                    return nullptr;
                }
                record.dependencies.push_back(dep.get<std::string>());
            }
        }
        records.push_back(std::move(record));
    }
    return std::make_shared<AssetBundleManifest>(std::move(records));
}

std::string AssetBundleManifest::ToJson() const {
    // The ordered JSON type keeps "name" ahead of "dependencies" in the output, where the default
    // type would sort the keys.
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (const Record& record : _records) {
        bundles.push_back({{"name", record.name}, {"dependencies", record.dependencies}});
    }
    nlohmann::ordered_json doc;
    doc["bundles"] = std::move(bundles);
    return doc.dump(1);
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    names.reserve(_records.size());
    for (const Record& record : _records) {
        names.push_back(record.name);
    }
    return names;
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    auto it = _index.find(std::string(bundle));
    return it == _index.end() ? std::vector<std::string>() : _records[it->second].dependencies;
}

// Walks depth first. With A needing B and C, B needing D, and D needing A, the result for A is B,
// D, C. Seeding `seen` with the bundle itself cuts the way back to A.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen{std::string(bundle)};
    // Explicit stack: a long dependency chain must not exhaust the call stack.
    std::vector<std::pair<const std::vector<std::string>*, std::size_t>> stack;
    // A name without a record opens no level, so such a dependency is listed but not followed.
    auto push = [&](const std::string& name) {
        auto it = _index.find(name);
        if (it != _index.end()) {
            stack.emplace_back(&_records[it->second].dependencies, 0);
        }
    };
    push(std::string(bundle));
    while (!stack.empty()) {
        auto& [deps, next] = stack.back();
        if (next == deps->size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before push, which may reallocate the stack and leave `deps` and
        // `next` dangling. `dep` stays valid because it refers into _records.
        const std::string& dep = (*deps)[next++];
        if (seen.insert(dep).second) {
            out.push_back(dep);
            push(dep);
        }
    }
    return out;
}

}  // namespace orv::engine
