// Asset classes the scripts read after a load: texts and audio clips
// (textures are bound with the capture utilities).

#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/assets/TextAsset.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAssets(bind::Registry& registry) {
    using engine::AudioClip;
    using engine::TextAsset;
    registry.Class<TextAsset>("TextAsset", "A text or binary asset.")
        .ReadOnly(
            "text", [](const TextAsset& t) { return std::string(t.Text()); }, "The text.")
        .ReadOnly(
            "bytes",
            [](const TextAsset& t) {
                auto bytes = t.GetBytes();
                return engine::Bytes(bytes.begin(), bytes.end());
            },
            "The bytes (a string).");
    registry.Class<AudioClip>("AudioClip", "A decoded sound.")
        .ReadOnly("length", &AudioClip::Length, "Length in seconds.")
        .ReadOnly("channels", &AudioClip::Channels, "Channel count.")
        .ReadOnly("frequency", &AudioClip::Frequency, "Sample rate.")
        .ReadOnly("samples", &AudioClip::Samples, "Frames per channel.");
}

}  // namespace orv
