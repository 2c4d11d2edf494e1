#pragma once
// How each asset type is made from its blob, and which source-file
// extensions the packing tool and the built-in resources map to it. The
// engine's own types are present from the start; other layers (the UI
// toolkit's atlases and fonts, say) register theirs once at start-up.
// Thread-safe.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/Blob.h"

namespace orv::engine {

// Makes the asset `name` from its blob; null with the reason in `error`.
using AssetDecoder = std::function<std::shared_ptr<Object>(std::string_view name, const Blob& blob,
                                                           std::string& error)>;

struct AssetDecoderEntry {
    const Type* type = nullptr;
    AssetDecoder decode;
    // Whether decode may run on a loading thread (pure byte work). Decoders
    // that build scene objects or touch engine state run on the main thread.
    bool threadSafe = true;
    // Lower-case source extensions with the dot (".png").
    std::vector<std::string> extensions;
};

class AssetDecoders {
public:
    // Replaces an earlier registration of the same type.
    static void Register(AssetDecoderEntry entry);
    // By the type name stored in bundle entries; null when none.
    static std::shared_ptr<const AssetDecoderEntry> Find(std::string_view typeName);
    // By a file extension ("png" or ".PNG"); null when none claims it.
    static std::shared_ptr<const AssetDecoderEntry> ForExtension(std::string_view extension);
    // The type name a source file is packed as: by its extension, TextAsset
    // for any other file.
    static std::string TypeNameForFile(std::string_view fileName);
    // Every registered extension, for lookups of files named without one.
    static std::vector<std::string> Extensions();
};

}  // namespace orv::engine
