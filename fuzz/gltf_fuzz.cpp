// glTF models from outside, read as `orv pack` reads them (.glb when the
// bytes start with its magic, else .gltf): the bounded reader must give one
// error, or assets that the engine's own decoders accept. The test arm's
// buffer ("arm.bin") and an image lie beside the model, and a buffer outside
// its folder, so external references are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/orv/pack/GltfModel.h"
#include "engine/anim/ClipDocument.h"
#include "engine/json/JsonParse.h"
#include "engine/render/MeshDocument.h"
#include "tests/support/GltfWriter.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "gltf_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::abort();
    }
    const fs::path folder = fs::path(pattern) / "model";
    fs::create_directories(folder);
    std::string buffer;
    (void)orv::test::SkinnedArm(&buffer);
    std::ofstream(folder / "arm.bin", std::ios::binary) << buffer;
    std::ofstream(folder / "skin.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    std::ofstream(folder.parent_path() / "outside.bin", std::ios::binary) << std::string(64, '\0');
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv;
    static const fs::path folder = MakeFolder();
    static const GltfNaming naming{
        [](const std::string&) { return std::string("models.bytes"); },
        [](const std::string& path) { return fs::path(path).stem().string(); }};
    const engine::Bytes bytes(data, data + size);
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    std::vector<GltfAsset> assets;
    std::string error;
    if (!ReadGltfModel(bytes, binary, folder, "Models/arm.gltf", naming, assets, error)) {
        if (error.empty() || !assets.empty()) {
            std::abort();  // a failure must say why and leave nothing behind
        }
        return 0;
    }
    for (const GltfAsset& asset : assets) {
        const std::string_view text(reinterpret_cast<const char*>(asset.bytes.data()),
                                    asset.bytes.size());
        std::string reason;
        const bool decoded =
            asset.type == "Mesh" ? engine::MeshDocument::Decode(text, reason) != nullptr
            : asset.type == "AnimationClip"
                ? engine::ClipDocument::Decode(text, "clip", reason) != nullptr
            : asset.type == "Texture2D" ? !asset.bytes.empty()
                                        : engine::json::ParseBounded(text, reason).has_value();
        if (!decoded) {
            std::abort();  // the reader made an asset its engine cannot load
        }
    }
    return 0;
}
