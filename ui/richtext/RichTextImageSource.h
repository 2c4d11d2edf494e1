#pragma once
// What an image tag's source names: the running clock ("#time", any case) or
// a sprite of an atlas ("atlas/sprite"). The source comes from chat text, so
// an atlas name that could leave "Atlases/" is refused.

#include <optional>
#include <string>
#include <string_view>

namespace orv::ui {

struct RichTextImageSource {
    bool clock = false;
    std::string atlasName;
    std::string spriteName;  // or an animation's name prefix

    // "Atlases/" + atlas name + "/" + atlas name.
    std::string AssetPath() const { return "Atlases/" + atlasName + "/" + atlasName; }
};

// Nothing (and the reason in error) for a source without an atlas name or
// with one holding "..", "/", "\" or NUL.
std::optional<RichTextImageSource> ParseImageSource(std::string_view source, std::string& error);

}  // namespace orv::ui
