#include "apps/orv/pack/Inspect.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <map>

#include "engine/Format.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleFormat.h"
#include "engine/package/Files.h"

namespace orv {

namespace {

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

bool InspectIndex(const nlohmann::json& index, std::ostream& out, std::ostream& err) {
    const auto& resources = index["resources"];
    if (!resources.is_array()) {
        err << "orv inspect: \"resources\" is not an array\n";
        return false;
    }
    std::map<long long, int> byType;
    long long total = 0;
    for (const auto& entry : resources) {
        long long size = entry.value("size", 0LL);
        total += size;
        ++byType[entry.value("type", 0LL)];
    }
    out << Format("version.json: version {0}, {1} files, {2} bytes",
                  index.value("version", std::string("?")), resources.size(), total)
        << "\n";
    for (const auto& [type, count] : byType) {
        out << Format("  type {0}: {1} files", type, count) << "\n";
    }
    for (const auto& entry : resources) {
        out << Format("  {0}  {1}  {2}  type {3}", entry.value("path", std::string()),
                      entry.value("md5", std::string()), entry.value("size", 0LL),
                      entry.value("type", 0LL))
            << "\n";
    }
    return true;
}

}  // namespace

bool Inspect(const std::string& file, std::ostream& out, std::ostream& err) {
    auto bytes = engine::Files::ReadAll(file);
    if (!bytes) {
        err << "orv inspect: cannot read " << file << "\n";
        return false;
    }
    if (bytes->size() >= 4 && std::equal(bytes->begin(), bytes->begin() + 4, "ORVB")) {
        return InspectBundle(*bytes, out, err);
    }
    auto index = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (!index.is_discarded() && index.is_object() && index.contains("resources")) {
        return InspectIndex(index, out, err);
    }
    err << "orv inspect: " << file << " is neither a bundle nor a version.json\n";
    return false;
}

int InspectCommand(const std::string& file) {
    return Inspect(file, std::cout, std::cerr) ? 0 : 1;
}

}  // namespace orv
