/*
 * Lets scripts query a sprite atlas and change its material. Assigning spriteMaterial runs
 * SetSpriteMaterial instead of writing a field, while texture can just be read, as it follows from
 * the material. HasSprite reduces the pointer from GetSprite to a yes or no, so no sprite pointer
 * reaches the script.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIAtlas.h"

namespace orv {

void BindUIAtlas(bind::Registry& registry) {
    using toolkit::UIAtlas;
    registry.Class<UIAtlas>("UIAtlas", "A material and its named sprite rectangles.")
        .Property("spriteMaterial", &UIAtlas::spriteMaterial, &UIAtlas::SetSpriteMaterial,
                  "The material whose texture holds the sprites.")
        .ReadOnly("texture", &UIAtlas::texture, "The material's main texture.")
        .Method(
            "GetListOfSprites",
            [](const UIAtlas& a, const std::string& prefix) { return a.GetListOfSprites(prefix); },
            "Sprite names starting with prefix, sorted.")
        .Method(
            "HasSprite",
            [](const UIAtlas& a, const std::string& n) { return a.GetSprite(n) != nullptr; },
            "Whether a sprite of that name exists.")
        .Method("MarkAsChanged", &UIAtlas::MarkAsChanged, "Redraws the sprites that use it.");
}

}  // namespace orv
