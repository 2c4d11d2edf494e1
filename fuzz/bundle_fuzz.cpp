// Any bytes as a bundle file: the table must be refused or read safely, and
// every entry it names must decode or fail cleanly (PNG, JPEG, sound files,
// JSON documents, templates).
#include <cstddef>
#include <cstdint>

#include "engine/Console.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/BundleFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::engine;
    std::string error;
    (void)ParseBundle({data, size}, error);
    AssetBundle* bundle = AssetBundle::LoadFromMemory(Bytes(data, data + size), "fuzz.bytes");
    if (bundle) {
        for (const std::string& name : bundle->GetAllAssetNames()) {
            Object* asset = bundle->LoadAsset(name, Object::StaticType());
            // Samples are decoded on demand: pull a window through the decoder.
            if (auto* clip = Cast<AudioClip>(asset)) {
                float window[256];
                clip->GetData(window, 0);
                clip->GetData(window, clip->Samples() / 2);
            }
        }
        bundle->Unload(true);
    }
    return 0;
}
