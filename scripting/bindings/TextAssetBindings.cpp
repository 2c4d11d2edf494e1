/*
 * Gives scripts read-only access to an asset's content, either as text or as raw bytes.
 */
#include <string>

#include "engine/assets/TextAsset.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::TextAsset;

void BindTextAsset(bind::Registry& registry) {
    registry.Class<TextAsset>("TextAsset", "A text or binary asset.")
        .ReadOnly(
            "text", [](const TextAsset& t) { return std::string(t.Text()); }, "The text.")
        .ReadOnly(
            "bytes",
            [](const TextAsset& t) {
                // Builds a separate engine::Bytes from the asset's range, so the result does not
                // point into the asset.
                auto bytes = t.GetBytes();
                return engine::Bytes(bytes.begin(), bytes.end());
            },
            "The bytes (a string).");
}

}  // namespace orv
