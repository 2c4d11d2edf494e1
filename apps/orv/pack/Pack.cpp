/*
 * Turns a source folder into a package. Files under HotRes become typed, checked assets grouped by
 * bundle path, and the references between them become bundle dependencies. Then bundles, manifest,
 * config, scripts and loose resources are written, followed by the index that AddResource has
 * built up along the way. The order matters: the configuration is loaded before bundle paths are
 * asked for, and dependencies are read before building a bundle moves its assets' bytes away.
 * Failures leave their reason in one shared error string and return false up to the caller.
 */
#include "apps/orv/pack/Pack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "apps/orv/pack/GltfModel.h"
#include "apps/orv/pack/PackageSink.h"
#include "core/config/OrvConf.h"
#include "download/Md5.h"
#include "engine/Format.h"
#include "engine/anim/ClipDocument.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetDecoders.h"
#include "engine/assets/BundleFormat.h"
#include "engine/json/JsonParse.h"
#include "engine/package/FileRead.h"
#include "engine/render/MeshDocument.h"
#include "engine/text/Font.h"
#include "render/scene/SceneAssets.h"
#include "res/ResModule.h"
#include "scripting/runtime/FrameworkScripts.h"
#include "skeleton/SkeletonBinary.h"
#include "skeleton/SkeletonJson.h"

namespace orv {

namespace fs = std::filesystem;
using engine::AsText;
using engine::Bytes;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

namespace {

// Web resources in version.json; everything shipped is an ordinary file.
constexpr int kPackagedType = 1;
// An entry of this type is listed with its hash and size, but its bytes do not go into the
// package.
constexpr int kWebType = 4;

// `relative` is more than a label: it is the sort key, the asset path that names and bundles are
// derived from, and what decides whether a game script replaces a framework one.
struct SourceFile {
    std::string relative;  // forward slashes
    fs::path path;
};

// Regular files below `root`, sorted, without hidden files and folders.
std::vector<SourceFile> FilesBelow(const fs::path& root) {
    std::vector<SourceFile> files;
    std::error_code code;
    // A folder that does not exist gives an empty list, which makes HotRes, Lua and Resources
    // optional in a source folder.
    if (!fs::is_directory(root, code)) {
        return files;
    }
    for (auto it = fs::recursive_directory_iterator(root, code);
         it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (code) {
            break;
        }
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory()) {
                // Skipping the folder's own entry is not enough: in ".git/config" the file name
                // has no leading dot, so the walk must not go in at all.
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->is_regular_file()) {
            files.push_back({fs::relative(it->path(), root).generic_string(), it->path()});
        }
    }
    // Directory iteration has no fixed order. Sorting keeps the order of assets in a bundle and of
    // entries in the index the same from one machine to the next.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.relative < b.relative; });
    return files;
}

// Every {"bundle": path} a document refers to.
void CollectBundleReferences(const Json& value, std::vector<std::string>& out) {
    // Walks the whole document, including the members of an object that already gave a reference.
    // A "bundle" that is not a string adds nothing itself but is still searched. Duplicates are
    // kept; CollectDependencies drops them.
    if (value.is_object()) {
        if (auto it = value.find("bundle"); it != value.end() && it->is_string()) {
            out.push_back(it->get<std::string>());
        }
        for (const auto& member : value) {
            CollectBundleReferences(member, out);
        }
    } else if (value.is_array()) {
        for (const auto& element : value) {
            CollectBundleReferences(element, out);
        }
    }
}

// One entry of a bundle. Name and type together must be unique within the bundle. `bytes` is moved
// out when Run builds the bundle, so anything that reads the content has to come before that.
struct Asset {
    std::string assetPath;
    std::string name;
    std::string type;
    Bytes bytes;
};

// Dependencies are bundle paths in the order they are first referred to, without repeats and
// without the bundle itself.
struct Bundle {
    std::vector<Asset> assets;
    std::vector<std::string> dependencies;
};

// Does one pack and is then used up, since Run moves the asset bytes and the index out. It holds
// references to the options and the error string, so both must outlive it.
class Packer {
public:
    Packer(const fs::path& source, const PackOptions& options, std::string& error)
        : _source(source), _options(options), _error(error) {}

    bool Run(const std::string& out, PackSummary& summary) {
        std::optional<Json> package = ReadJson(_source / "package.json", true);
        if (!package) {
            return false;
        }
        if (!package->is_object() || !package->contains("identifier") ||
            !(*package)["identifier"].is_string() || !package->contains("version") ||
            !(*package)["version"].is_string()) {
            return Fail("package.json needs an \"identifier\" and a \"version\" (strings)");
        }
        std::optional<Json> config = ReadJson(_source / "config.json", false);
        // A missing config.json and a broken one both come back empty; only the broken one sets
        // the error. This works because Pack clears the string first.
        if (!_error.empty()) {
            return false;
        }
        if (config && !config->is_object()) {
            return Fail("config.json is not a JSON object");
        }
        // The bundle-path rule reads the folders from the engine
        // configuration; start from none so an earlier pack leaves no trace.
        OrvConf::InitConfig(R"({"ab_dirs": []})", "pack");
        // Must happen before CollectAssets, which derives each bundle path under these settings.
        if (config) {
            OrvConf::InitConfig(config->dump(), "config.json");
        }

        // Assets come first: a reference can only be checked against the full set of bundles,
        // because a bundle may refer to one that is collected after it.
        if (!CollectAssets() || !CollectDependencies()) {
            return false;
        }
        auto sink = _options.format == PackageFormat::Zip ? PackageSink::Zip(out)
                                                          : PackageSink::Directory(out);
        // Borrowed from the local `sink`, so AddResource may only be called while Run is active.
        _sink = sink.get();
        const auto scripts = FilesBelow(_source / "Lua");
        // Counts resources that go through AddResource: bundles, one manifest, the config if
        // present, and scripts. For example 40 bundles, a config, 50 game scripts and 20 framework
        // scripts give 40 + 1 + 1 + 50 + 20 = 112. Files under Resources, the index and
        // package.json are not part of it.
        _total = static_cast<int>(_bundles.size() + 1 + (config ? 1 : 0) + scripts.size() +
                                  FrameworkScripts().size());
        const std::string root = "assets/Bundles/" + _options.platform + "/";

        for (auto& [bundlePath, bundle] : _bundles) {
            engine::BundleWriter writer;
            for (Asset& asset : bundle.assets) {
                // Takes the bytes out of the asset to save a copy of each one. From here on only
                // its path, name and type can be used.
                writer.Add(asset.name, asset.type, std::move(asset.bytes));
            }
            const bool web = _options.webBundles.count(bundlePath) > 0;
            if (!AddResource(root, bundlePath, writer.Build(), true, web)) {
                return false;
            }
        }
        std::vector<engine::AssetBundleManifest::Record> records;
        // Web bundles are in the manifest too, so their dependencies are known although their
        // bytes are not in the package.
        for (const auto& [bundlePath, bundle] : _bundles) {
            records.push_back({bundlePath, bundle.dependencies});
        }
        engine::AssetBundleManifest manifest(std::move(records));
        engine::BundleWriter manifestWriter;
        manifestWriter.Add(engine::AssetBundleManifest::kEntryName,
                           engine::AssetBundleManifest::StaticType().Name(), manifest.ToJson());
        // The manifest is a bundle of its own whose path is the platform name, and it is always
        // packaged, never marked as web.
        if (!AddResource(root, _options.platform, manifestWriter.Build(), true, false)) {
            return false;
        }
        if (config) {
            // Ships the file's own bytes instead of the parsed document written out again, so the
            // hash in the index is that of the source file.
            auto bytes = engine::ReadWholeFile((_source / "config.json").string());
            if (!bytes || !AddResource(root, "config.json", std::move(*bytes), false, false)) {
                return Fail("cannot read config.json");
            }
        }
        for (const SourceFile& file : scripts) {
            auto bytes = engine::ReadWholeFile(file.path.string());
            if (!bytes) {
                return Fail("cannot read " + file.path.string());
            }
            // The path below Lua is kept under a new root: "Lua/ui/main.lua" ships as
            // "src/ui/main.lua".
            if (!AddResource(root, "src/" + file.relative, std::move(*bytes), false, false)) {
                return false;
            }
        }
        // The framework's own scripts go into every package; a game file of
        // the same name takes their place.
        for (const FrameworkScript& script : FrameworkScripts()) {
            // Compares the full path below Lua, so a game file with the same file name in another
            // folder does not replace the framework's script.
            const bool overridden =
                std::any_of(scripts.begin(), scripts.end(),
                            [&](const SourceFile& f) { return f.relative == script.path; });
            if (overridden) {
                continue;
            }
            std::string_view text(script.text);
            if (!AddResource(root, std::string("src/") + script.path,
                             engine::Bytes(text.begin(), text.end()), false, false)) {
                return false;
            }
        }
        // These go straight to the sink, so they are in the package but have no entry in
        // version.json.
        for (const SourceFile& file : FilesBelow(_source / "Resources")) {
            auto bytes = engine::ReadWholeFile(file.path.string());
            if (!bytes) {
                return Fail("cannot read " + file.path.string());
            }
            if (!_sink->Add("assets/Resources/" + file.relative, std::move(*bytes), false,
                            _error)) {
                return false;
            }
        }
        OrderedJson index;
        index["version"] = (*package)["version"];
        // Has to come after the last AddResource call, because the collected entries are moved out
        // here.
        index["resources"] = std::move(_index);
        const std::string indexText = index.dump(1);
        // Both names get the same text.
        for (const char* name : {"version.json", "version_32.json"}) {
            if (!_sink->Add(root + name, Bytes(indexText.begin(), indexText.end()), false,
                            _error)) {
                return false;
            }
        }
        auto packageBytes = engine::ReadWholeFile((_source / "package.json").string());
        if (!packageBytes || !_sink->Add("package.json", std::move(*packageBytes), false, _error)) {
            // The sink puts its reason in the error string while a failed read leaves it empty,
            // which tells the two cases apart.
            return Fail(_error.empty() ? "cannot read package.json" : _error);
        }
        // The last step on the sink; each earlier failure returns without reaching it.
        if (!_sink->Commit(_error)) {
            return false;
        }
        summary.bundles = static_cast<int>(_bundles.size());
        summary.assets = _assetCount;
        // Counted from `index` because `_index` has been moved from. It covers web bundles, the
        // manifest, config and scripts, but not the files under Resources.
        summary.files = static_cast<int>(index["resources"].size());
        return true;
    }

private:
    // Returns false so that a check can report and leave in one statement.
    bool Fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    // An empty result has two meanings for an optional file: with no error set it is absent, with
    // an error it could not be parsed. A required file sets an error in both cases.
    std::optional<Json> ReadJson(const fs::path& path, bool required) {
        auto bytes = engine::ReadWholeFile(path.string());
        if (!bytes) {
            if (required) {
                Fail("missing " + path.string());
            }
            return std::nullopt;
        }
        std::string error;
        auto value = engine::json::ParseBounded(AsText(*bytes), error);
        if (!value) {
            Fail(path.string() + " is not valid JSON: " + error);
        }
        return value;
    }

    // The steps for a plain file depend on each other. The skeleton step may change the path, the
    // type is looked up from that path, and the material step needs the type. The scene name is
    // filled in before AddAsset checks the document.
    bool CollectAssets() {
        const auto files = FilesBelow(_source / "HotRes");
        for (const SourceFile& file : files) {
            if (IsGltfFile(file.relative)) {
                if (!CollectModel(file)) {
                    return false;
                }
                continue;
            }
            auto bytes = engine::ReadWholeFile(file.path.string());
            if (!bytes) {
                return Fail("cannot read " + file.path.string());
            }
            Asset asset;
            asset.assetPath = file.relative;
            if (!PackSkeletonSource(asset.assetPath, *bytes)) {
                return false;
            }
            asset.type = engine::AssetDecoders::TypeNameForFile(asset.assetPath);
            ShipSkeletonMaterialWithoutExtension(asset);
            asset.name = ResModule::GetResName(asset.assetPath);
            asset.bytes = std::move(*bytes);
            NameScene(asset, file.path.stem().string());
            if (!AddAsset(std::move(asset))) {
                return false;
            }
        }
        return true;
    }

    // A glTF model becomes its template, meshes, materials, textures and
    // clips, each an asset of the model's bundle.
    bool CollectModel(const SourceFile& file) {
        std::vector<GltfAsset> generated;
        // Uses the same path and name functions as AddAsset, with the same arguments, so the
        // references written into the template match where the parts end up.
        const GltfNaming naming{
            [](const std::string& assetPath) { return ResModule::GetABUrl(assetPath, false); },
            &ResModule::GetResName};
        if (!ReadGltfModel(file.path, file.relative, naming, generated, _error)) {
            return false;
        }
        // Generated parts skip the skeleton and scene steps but pass the same checks as files from
        // disk. Their names are left empty here because AddAsset sets them.
        for (GltfAsset& made : generated) {
            Asset asset;
            asset.assetPath = std::move(made.assetPath);
            asset.type = std::move(made.type);
            asset.bytes = std::move(made.bytes);
            if (!AddAsset(std::move(asset))) {
                return false;
            }
        }
        return true;
    }

    // The one way into `_bundles`, for files and generated parts alike. It derives the name again
    // from the final asset path, so the name cannot disagree with the path.
    bool AddAsset(Asset asset) {
        asset.name = ResModule::GetResName(asset.assetPath);
        if (asset.name.empty()) {
            return Fail(asset.assetPath + " has no file name to become its asset name");
        }
        if (!CheckAsset(asset)) {
            return false;
        }
        const std::string bundlePath = ResModule::GetABUrl(asset.assetPath, false);
        // Creates the bundle when its first asset arrives.
        Bundle& bundle = _bundles[bundlePath];
        for (const Asset& other : bundle.assets) {
            // Only the pair has to be unique: a texture and a material may both be "icon" in one
            // bundle, two textures may not.
            if (other.name == asset.name && other.type == asset.type) {
                return Fail(Format("{0} and {1} would both be {2} ({3}) in {4}", other.assetPath,
                                   asset.assetPath, asset.name, asset.type, bundlePath));
            }
        }
        bundle.assets.push_back(std::move(asset));
        ++_assetCount;
        return true;
    }

    // A skeleton's JSON source ("NAME.skel.json") ships as the binary
    // "NAME.skel", a text asset's bytes; a mistake in it stops the pack.
    bool PackSkeletonSource(std::string& assetPath, Bytes& bytes) {
        constexpr std::string_view kSuffix = ".skel.json";
        // For "ui/hero.skel.json", 17 characters, the 10 of the suffix are compared from position
        // 7. Any other path returns true with path and bytes unchanged.
        if (assetPath.size() <= kSuffix.size() ||
            assetPath.compare(assetPath.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
            return true;
        }
        std::string error;
        const auto data = skeleton::ReadSkeletonJson(AsText(bytes), error);
        if (!data) {
            return Fail(assetPath + ": " + error);
        }
        bytes = skeleton::WriteSkeletonBinary(*data);
        // Drops only ".json", so "ui/hero.skel.json" becomes "ui/hero.skel". The caller looks up
        // the type after this, from the new path.
        assetPath.resize(assetPath.size() - std::string_view(".json").size());
        return true;
    }

    // A skeleton's material "NAME_Material.mat" ships as the asset path
    // "NAME_Material", which is what a skeleton built from "NAME" loads.
    static void ShipSkeletonMaterialWithoutExtension(Asset& asset) {
        constexpr std::string_view kSuffix = "_Material.mat";
        const std::string& path = asset.assetPath;
        const auto slash = path.rfind('/');
        // Length of the file name without its folders. "ui/hero_Material.mat" has 17, more than
        // the suffix's 13, and is cut to "ui/hero_Material". "ui/_Material.mat" has exactly 13,
        // with no skeleton name in front, and stays as it is.
        const std::size_t nameLength = path.size() - (slash == std::string::npos ? 0 : slash + 1);
        if (asset.type == "Material" && nameLength > kSuffix.size() &&
            path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0) {
            asset.assetPath.resize(path.size() - std::string_view(".mat").size());
        }
    }

    // Catches files that could never load, while the author is looking.
    // Bundles keep asset names in lower case; a scene keeps its file's name
    // ("Battle01.scene" loads as "Battle01") unless the document names it.
    static void NameScene(Asset& asset, const std::string& fileName) {
        if (asset.type != "SceneAsset") {
            return;
        }
        std::string error;
        // A broken document is left for CheckAsset to refuse.
        auto doc = engine::json::ParseBounded<OrderedJson>(AsText(asset.bytes), error);
        if (!doc || !doc->is_object() || doc->contains("name")) {
            return;
        }
        (*doc)["name"] = fileName;
        // Writes the whole document out again. The ordered JSON type keeps the members in the
        // author's order, with the new name at the end.
        const std::string text = doc->dump();
        asset.bytes.assign(text.begin(), text.end());
    }

    // JSON documents whose {"bundle": ...} references make dependencies.
    static bool ReferencesAssets(const std::string& type) {
        // These types are both checked to be JSON objects and searched for references, so a type
        // added here gets both.
        return type == "Material" || type == "SceneObject" || type == "SceneAsset" ||
               type == "SceneData";
    }

    // Media the game decodes only when it loads them: read here by the same
    // decoders, a damaged file stops the pack instead of a player's session.
    static bool DecodedWhenLoaded(const std::string& type) {
        return type == "Texture2D" || type == "AudioClip" || type == "Cubemap" ||
               type == "LightProbes";
    }

    // Runs before the asset joins a bundle and needs its name set, since the decoders are given
    // it. Each type goes through the checks that apply to it; a type that matches none passes.
    bool CheckAsset(const Asset& asset) {
        const std::string& type = asset.type;
        if (DecodedWhenLoaded(type)) {
            std::string error;
            const auto decoder = engine::AssetDecoders::Find(type);
            // Where no decoder is found for the type, the check is skipped and does not fail the
            // pack.
            if (decoder && !decoder->decode(asset.name, engine::Blob(asset.bytes), error)) {
                return Fail(asset.assetPath + " is not a usable " + type + ": " + error);
            }
        }
        if (type == "Font") {
            std::string reason;
            if (!engine::Font::Decode(engine::Blob(asset.bytes), reason)) {
                return Fail(asset.assetPath + " is not a usable font: " + reason);
            }
        }
        // Also covers the meshes and clips made from glTF models, as they come through AddAsset as
        // well.
        if (type == "Mesh" || type == "AnimationClip") {
            std::string error;
            const bool ok =
                type == "Mesh" ? engine::MeshDocument::Decode(AsText(asset.bytes), error) != nullptr
                               : engine::ClipDocument::Decode(AsText(asset.bytes), asset.name,
                                                              error) != nullptr;
            if (!ok) {
                return Fail(asset.assetPath + " is not a usable " + type + ": " + error);
            }
        }
        // Shaders must be JSON objects too, but they are not searched for bundle references.
        if (type == "Shader" || ReferencesAssets(type)) {
            std::string error;
            auto doc = engine::json::ParseBounded(AsText(asset.bytes), error);
            if (!doc || !doc->is_object()) {
                return Fail(asset.assetPath + " is not a JSON object" +
                            (error.empty() ? "" : ": " + error));
            }
        }
        return true;
    }

    // Needs every bundle collected and the asset bytes still in place, so it sits between
    // CollectAssets and the writing of bundles.
    bool CollectDependencies() {
        for (auto& [bundlePath, bundle] : _bundles) {
            for (const Asset& asset : bundle.assets) {
                if (!ReferencesAssets(asset.type)) {
                    continue;
                }
                std::vector<std::string> references;
                // Checked by CheckAsset: a bounded, valid object.
                std::string error;
                CollectBundleReferences(
                    engine::json::ParseBounded(AsText(asset.bytes), error).value_or(Json()),
                    references);
                for (const std::string& reference : references) {
                    // An asset may name its own bundle; recording that would make the bundle
                    // depend on itself.
                    if (reference == bundlePath) {
                        continue;
                    }
                    // The reference must equal a bundle path exactly. A bundle that nothing in the
                    // source folder goes into stops the pack and is named together with the asset
                    // that wants it.
                    if (!_bundles.count(reference)) {
                        return Fail(Format("{0} refers to bundle {1}, which is not built",
                                           asset.assetPath, reference));
                    }
                    // Keeps the order of first use: references to fonts, ui and fonts again give
                    // fonts, ui.
                    if (std::find(bundle.dependencies.begin(), bundle.dependencies.end(),
                                  reference) == bundle.dependencies.end()) {
                        bundle.dependencies.push_back(reference);
                    }
                }
            }
        }
        return true;
    }

    // One file under the resource root, listed in version.json.
    bool AddResource(const std::string& root, const std::string& path, Bytes bytes, bool stored,
                     bool web) {
        OrderedJson entry;
        entry["path"] = path;
        // Hash and size are taken while the bytes are still here; further down they may be moved
        // into the sink.
        entry["md5"] = Md5Hex(bytes.data(), bytes.size());
        entry["size"] = bytes.size();
        entry["type"] = web ? kWebType : kPackagedType;
        entry["res"] = path;
        // A web resource stays out of the package. With a CDN folder set it is written there with
        // its hash added to the name, so "ui/main" becomes "ui/main." followed by the MD5, and
        // changed content gets a new file name. Without a folder it is only listed.
        if (web) {
            if (!_options.cdnDirectory.empty()) {
                fs::path file = fs::path(_options.cdnDirectory) /
                                (path + "." + entry["md5"].get<std::string>());
                std::error_code code;
                // The resource path may contain folders of its own, so they are made below the CDN
                // folder first.
                fs::create_directories(file.parent_path(), code);
                std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
                outFile.write(reinterpret_cast<const char*>(bytes.data()),
                              static_cast<std::streamsize>(bytes.size()));
                // A folder that could not be made shows up here as well, as a stream that failed
                // to open.
                if (!outFile) {
                    return Fail("cannot write " + file.string());
                }
            }
        } else if (!_sink->Add(root + path, std::move(bytes), stored, _error)) {
            return false;
        }
        // Reached only once the bytes have been accepted, or for a web bundle when there is
        // nowhere to write them. Entries follow the order of the calls.
        _index.push_back(std::move(entry));
        Progress();
        return true;
    }

    void Progress() {
        ++_done;
        // Long packs only, about every tenth of the way.
        if (_total < 100 || !_options.progress) {
            return;
        }
        // With 250 files the step is 25, giving a line at 25, 50 and so on to 250. The second test
        // below adds a last line when the total is not a multiple of the step.
        const int step = std::max(1, _total / 10);
        if (_done % step == 0 || _done == _total) {
            _options.progress(Format("pack: {0}/{1} files", _done, _total));
        }
    }

    fs::path _source;
    const PackOptions& _options;
    // The caller's string. It must be empty when Run starts, because Run takes any text in it
    // after reading config.json as a failure.
    std::string& _error;
    // Keyed by bundle path. The map's sorted order is the order in which bundles are built, listed
    // and put in the manifest.
    std::map<std::string, Bundle> _bundles;
    OrderedJson _index = OrderedJson::array();
    // Not owned; set by Run before the first resource is added.
    PackageSink* _sink = nullptr;
    int _assetCount = 0;
    int _done = 0;
    int _total = 0;
};

}  // namespace

bool Pack(const std::string& source, const std::string& out, const PackOptions& options,
          PackSummary& summary, std::string& error) {
    // More than tidiness: text left from an earlier call would make Run give up after reading
    // config.json.
    error.clear();
    if (!fs::is_directory(source)) {
        error = "no source folder at " + source;
        return false;
    }
    // Their file types must be known before the files are sorted by type.
    render::RegisterSceneAssets();
    Packer packer(source, options, error);
    return packer.Run(out, summary);
}

int PackCommand(const std::string& source, const std::string& out, const PackOptions& options) {
    // A copy, so that adding the default progress printer does not change the caller's options.
    PackOptions withProgress = options;
    if (!withProgress.progress) {
        withProgress.progress = [](const std::string& line) { std::cout << line << std::endl; };
    }
    PackSummary summary;
    std::string error;
    if (!Pack(source, out, withProgress, summary, error)) {
        std::cerr << "orv pack: " << error << std::endl;
        return 1;
    }
    std::cout << Format("orv pack: {0} bundles, {1} assets, {2} files in {3}", summary.bundles,
                        summary.assets, summary.files, out)
              << std::endl;
    return 0;
}

// Returns 2 for a mistake on the command line, before anything is packed; otherwise the result of
// PackCommand, 0 or 1.
int PackCommandLine(const std::vector<std::string>& args) {
    PackOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--platform" || arg == "--web" || arg == "--cdn";
        // Checked before the branches below step `i` forward, so they stay within the list. For
        // "src out --web", `i` is 2 and 2 + 1 >= 3 reports the missing value.
        if (takesValue && i + 1 >= args.size()) {
            std::cerr << "orv pack: " << arg << " needs a value" << std::endl;
            return 2;
        }
        if (arg == "--dir") {
            options.format = PackageFormat::Directory;
        } else if (arg == "--platform") {
            options.platform = args[++i];
        } else if (arg == "--web") {
            // Repeated options add up here, while for --platform and --cdn the last one wins.
            options.webBundles.insert(args[++i]);
        } else if (arg == "--cdn") {
            options.cdnDirectory = args[++i];
        } else if (arg.starts_with("--")) {
            std::cerr << "orv pack: unknown option " << arg << std::endl;
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    // Options may stand before, between or after the two paths, since the paths are collected
    // separately.
    if (positional.size() != 2) {
        std::cerr << "usage: orv pack SRC OUT [--dir] [--platform NAME] [--web BUNDLE]... "
                     "[--cdn DIR]"
                  << std::endl;
        return 2;
    }
    return PackCommand(positional[0], positional[1], options);
}

}  // namespace orv
