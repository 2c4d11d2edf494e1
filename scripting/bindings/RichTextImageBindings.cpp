/*
 * Makes inline rich-text images available to scripts as shared objects. A script creates one with
 * New, draws it through Draw and calls Release to give back the atlas's loader; the read-only
 * properties report what the source string and frame rate led to.
 */
#include <memory>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/Bindings.h"
#include "ui/richtext/RichTextImage.h"

namespace orv::bind {
// This specialization has to come before the Shared call below, which looks up the script name
// through it.
template <>
struct SharedClass<ui::RichTextImage> {
    static constexpr const char* Name = "RichTextImage";
};
}  // namespace orv::bind

namespace orv {

void BindRichTextImage(bind::Registry& registry) {
    using ui::RichTextImage;
    using I = RichTextImage;
    using S = const std::string&;
    // A negative fps gives a still image, while 0 already counts as animated.
    registry.Shared<I>("An inline rich-text image: an atlas sprite, an animation or the clock.")
        .Static(
            "New", [](S source, int fps) { return std::make_shared<I>(source, fps); },
            "An image for a source (\"atlas/sprite\" or \"#time\"); fps >= 0 animates.")
        .ReadOnly("isClock", &I::isClock, "Whether it shows the running clock.")
        .ReadOnly("uiAtlas", &I::uiAtlas, "The atlas of its sprite; nil until it is local.")
        .ReadOnly("spriteName", &I::spriteName, "The sprite, or an animation's name prefix.")
        .ReadOnly("isAnim", &I::isAnim, "Whether it animates.")
        .ReadOnly("FPS", &I::FPS, "Frames per second of an animation.")
        .Method("Width", &I::Width, "Its width: 120 for the clock, 1 without a sprite.")
        .Method("Height", &I::Height, "Its height: 20 for the clock, 1 without a sprite.")
        .Method(
            "Draw",
            [](I& self, S id, float x, float y, float w, float h, const engine::Color& color,
               S linkText, engine::Object* root) {
                // Lua passes the rectangle as four numbers, which are gathered here in the order
                // x, y, width, height; 10, 0, 32, 20 is a box 32 wide and 20 high.
                return self.Draw(id, {x, y, w, h}, color, linkText, root);
            },
            "Draws it (id, x, y, w, h from the text's top left, colour, link, root transform).")
        .Method("Release", &I::Release, "Gives its atlas's loader back.")
        .Static("ClockText", &I::ClockText, "\"HH:MM:SS.mmm\" of hours, minutes, seconds, ms.");
}

}  // namespace orv
