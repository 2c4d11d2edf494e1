/*
 * Loads the whole file and decides what it is by content, not by name. Four leading bytes "ORVB"
 * lead to the bundle listing; otherwise the text is parsed as JSON, and an object with "resources"
 * gets the index listing. Listings go to `out` and problems to `err`. A broken bundle ends the
 * listing, while a bad member in an index entry is reported and the listing goes on, with false
 * returned at the end.
 */
#include "apps/orv/pack/Inspect.h"

#include <iostream>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/Format.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "engine/json/JsonParse.h"
#include "engine/package/Files.h"

namespace orv {

namespace {

// Prints one line for each bundle, with its direct dependencies after an arrow, as in "  ui ->
// common fonts". Dependencies of dependencies are not followed.
void ListManifest(const engine::AssetBundleManifest& manifest, std::ostream& out) {
    const auto bundles = manifest.GetAllAssetBundles();
    out << Format("manifest: {0} bundles", bundles.size()) << "\n";
    for (const std::string& bundle : bundles) {
        out << "  " << bundle;
        const auto deps = manifest.GetDirectDependencies(bundle);
        if (!deps.empty()) {
            out << " ->";
            for (const std::string& dep : deps) {
                out << " " << dep;
            }
        }
        out << "\n";
    }
}

// Lists every entry before any manifest is decoded, so the entry table is already on `out` when a
// manifest turns out to be broken.
bool InspectBundle(const engine::Bytes& bytes, std::ostream& out, std::ostream& err) {
    std::string error;
    auto entries = engine::ParseBundle(bytes, error);
    if (!entries) {
        err << "orv inspect: not a valid bundle: " << error << "\n";
        return false;
    }
    out << Format("bundle: {0} entries, {1} bytes", entries->size(), bytes.size()) << "\n";
    for (const engine::BundleEntry& entry : *entries) {
        out << Format("  {0}  {1}  {2}", entry.name, entry.type, entry.size) << "\n";
    }
    for (const engine::BundleEntry& entry : *entries) {
        if (entry.type == engine::AssetBundleManifest::StaticType().Name()) {
            // A view into `bytes`, not a copy. The entry's offset counts from the start of the
            // whole bundle.
            std::string_view text(reinterpret_cast<const char*>(bytes.data() + entry.offset),
                                  entry.size);
            auto manifest = engine::AssetBundleManifest::Decode(text, error);
            if (!manifest) {
                err << "orv inspect: bad manifest: " << error << "\n";
                return false;
            }
            ListManifest(*manifest, out);
        }
    }
    return true;
}

// A total that cannot wrap: 2^64 entries of up to 2^63 bytes each.
std::string DecimalText(unsigned __int128 value) {
    std::string digits;
    // The loop body runs before the test, so 0 gives "0" and not an empty string. Digits come
    // lowest first and go in at the front: 205 builds "5", "05", "205".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

// One entry's members, each checked; a bad member is reported and shown as "?".
struct EntryView {
    // The strings are what gets printed; the optional numbers below feed the totals and stay empty
    // when the member was bad.
    std::string path = "?", md5 = "?", size = "?", type = "?";
    std::optional<long long> sizeValue, typeValue;
};

// `clean` is only ever set to false here, so one flag can collect the result over all entries.
EntryView ViewEntry(const nlohmann::json& entry, std::size_t index, std::ostream& err,
                    bool& clean) {
    EntryView view;
    auto bad = [&](const std::string& what) {
        err << Format("orv inspect: resource {0}: {1}", index, what) << "\n";
        clean = false;
    };
    if (!entry.is_object()) {
        bad(std::string("is ") + entry.type_name() + ", not an object");
        return view;
    }
    // A missing member becomes an empty string without a report; a member of the wrong type is
    // reported and keeps "?".
    for (auto [key, target] : {std::pair{"path", &view.path}, std::pair{"md5", &view.md5}}) {
        auto it = entry.find(key);
        if (it == entry.end()) {
            *target = "";
        } else if (it->is_string()) {
            *target = it->get<std::string>();
        } else {
            bad(Format("\"{0}\" is {1}, not a string", key, it->type_name()));
        }
    }
    // A missing number counts as 0 and prints as "0". A negative or non-integer one is reported
    // and leaves the optional empty.
    for (auto [key, target, text] : {std::tuple{"size", &view.sizeValue, &view.size},
                                     std::tuple{"type", &view.typeValue, &view.type}}) {
        auto it = entry.find(key);
        if (it == entry.end()) {
            *target = 0;
        } else if (auto number = engine::json::Integer(*it); number && *number >= 0) {
            *target = number;
        } else {
            bad(Format("\"{0}\" is not a non-negative integer", key));
            // Skips the text conversion below, which would read an empty optional.
            continue;
        }
        *text = std::to_string(**target);
    }
    return view;
}

// Expects an object that has "resources", as Inspect has checked; at() throws without it.
bool InspectIndex(const nlohmann::json& index, std::ostream& out, std::ostream& err) {
    const auto& resources = index.at("resources");
    if (!resources.is_array()) {
        err << "orv inspect: \"resources\" is not an array\n";
        return false;
    }
    bool clean = true;
    std::vector<EntryView> views;
    views.reserve(resources.size());
    std::map<long long, int> byType;
    unsigned __int128 total = 0;
    for (const auto& entry : resources) {
        // views.size() is read before the push, so it is the zero-based position of this entry in
        // the messages.
        views.push_back(ViewEntry(entry, views.size(), err, clean));
        // A bad size adds 0. Accepted sizes are not negative, so the cast keeps their value.
        total += static_cast<unsigned long long>(views.back().sizeValue.value_or(0));
        // Entries with a bad type are left out, so the counts per type can add up to less than the
        // file count.
        if (views.back().typeValue) {
            ++byType[*views.back().typeValue];
        }
    }
    std::string version = "?";
    if (auto it = index.find("version"); it != index.end()) {
        if (it->is_string()) {
            version = it->get<std::string>();
        } else {
            err << "orv inspect: \"version\" is " << it->type_name() << ", not a string\n";
            clean = false;
        }
    }
    out << Format("version.json: version {0}, {1} files, {2} bytes", version, resources.size(),
                  DecimalText(total))
        << "\n";
    for (const auto& [type, count] : byType) {
        out << Format("  type {0}: {1} files", type, count) << "\n";
    }
    for (const EntryView& view : views) {
        out << Format("  {0}  {1}  {2}  type {3}", view.path, view.md5, view.size, view.type)
            << "\n";
    }
    return clean;
}

}  // namespace

bool Inspect(const std::string& file, std::ostream& out, std::ostream& err) {
    auto bytes = engine::Files::ReadAll(file);
    if (!bytes) {
        err << "orv inspect: cannot read " << file << "\n";
        return false;
    }
    // The size test comes first so that a file shorter than four bytes is not read past its end;
    // it goes on to the JSON attempt.
    if (bytes->size() >= 4 && std::equal(bytes->begin(), bytes->begin() + 4, "ORVB")) {
        return InspectBundle(*bytes, out, err);
    }
    std::string error;
    auto index = engine::json::ParseBounded(engine::AsText(*bytes), error);
    if (index && index->is_object() && index->contains("resources")) {
        return InspectIndex(*index, out, err);
    }
    err << "orv inspect: " << file << " is neither a bundle nor a version.json";
    if (!error.empty()) {
        err << " (" << error << ")";
    }
    err << "\n";
    return false;
}

int InspectCommand(const std::string& file) {
    // An index that was listed in full but had a bad member also exits with 1.
    return Inspect(file, std::cout, std::cerr) ? 0 : 1;
}

}  // namespace orv
