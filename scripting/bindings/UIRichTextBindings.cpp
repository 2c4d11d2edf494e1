/*
 * Opens the rich-text host to scripts. Settings that shape the layout are written through setters,
 * while the link colour, pressed factor and message name are bound as bare members. Link clicks
 * can be heard through callbacks, which are added and removed by a numeric handle. Enum and handle
 * values are converted to plain numbers in small lambdas, so scripts need no C++ types for them.
 */
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/ArabicShaperShared.h"
#include "scripting/bindings/Bindings.h"
#include "ui/richtext/UIRichText.h"

namespace orv {

void BindUIRichText(bind::Registry& registry) {
    using ui::UIRichText;
    using R = UIRichText;
    // Properties given a getter and a setter run the host's own code on a write. Those given one
    // member pointer, such as linkHoverColor, just store the value, so nothing is laid out again
    // by the write itself.
    registry
        .Class<R>("UIRichText",
                  "Rich-text markup laid out and drawn under its object (the block's top left).")
        .Property("text", &R::text, &R::SetText,
                  "The markup: <font face= size= color=>, <b>, <br>, <a href=>, <img src=>.")
        .Property("font", &R::font, &R::SetFont, "The font of text without a known face.")
        .Property("fontSize", &R::fontSize, &R::SetFontSize, "Pixels per em of unsized text.")
        .Property("maxWidth", &R::maxWidth, &R::SetMaxWidth, "Wrap width in pixels; 0 no wrap.")
        .Property(
            "alignment", [](const R& r) { return static_cast<int>(r.alignment()); },
            [](R& r, int a) {
                // The check comes before the cast so that the host never gets an alignment outside
                // the four documented ones: 3 is passed on, while 4 or -1 leaves the alignment as
                // it was.
                if (a >= 0 && a <= 3) {
                    r.SetAlignment(static_cast<toolkit::TextAlign>(a));
                }
            },
            "0 natural (each paragraph on its own start side), 1 left, 2 centre, 3 right "
            "(mirrored when right to left).")
        .Property("rightToLeft", &R::rightToLeft, &R::SetRightToLeft,
                  "Paragraphs run right to left and the layout is mirrored.")
        .Property("lineSpacing", &R::lineSpacing, &R::SetLineSpacing, "Extra pixels between lines.")
        .Property("depth", &R::depth, &R::SetDepth, "Base depth of its widgets.")
        .Property("linkHoverColor", &R::linkHoverColor, "Colour of a hovered link.")
        .Property("linkPressedFactor", &R::linkPressedFactor,
                  "A pressed link's colour: its own with red, green and blue times this.")
        .Property("linkFunctionName", &R::linkFunctionName,
                  "The message a link click sends to this object (with the link text).")
        .ReadOnly(
            "size", [](const R& r) { return r.size(); }, "The laid-out block's size.")
        .ReadOnly(
            "markupError", [](const R& r) { return r.markupError(); },
            "Why part of the markup was shown as text or left out; empty when none.")
        .Method("SetFaceFont", &R::SetFaceFont,
                "Sets the font a face name stands for (nil removes it); \"code\" draws the clock.")
        .Method("RegisterAtlas", &R::RegisterAtlas,
                "Lets images name an atlas the game holds (name, UIAtlas) without loading it.")
        .Method("RegisterImage", &R::RegisterImage,
                "Shows a whole texture as <img src=\"atlas/sprite\"> (atlas, sprite, Texture2D).")
        .Method("Refresh", &R::Refresh, "Lays out and draws now.")
        .Method(
            "SetShaper",
            [](R& r, const std::shared_ptr<ui::ArabicShaper>& s) {
                // A null shaper leaves the present settings alone and causes no new layout, so
                // passing nothing is not a way to reset them.
                if (s) {
                    // Assigns the object itself, not the shared pointer. The host keeps its own
                    // copy, and a script that later edits its shaper has to call SetShaper again
                    // for the edit to show.
                    r.shaper() = *s;
                    // The assignment above goes through a reference and not a setter, so the
                    // layout has to be asked for here; otherwise text already drawn would keep the
                    // old letter shaping.
                    r.Refresh();
                }
            },
            "Copies an ArabicShaper's settings for Arabic letters.")
        .Method(
            "AddOnLinkClick",
            [](R& r, std::function<void(std::string)> callback) {
                // Scripts should keep this number: RemoveOnLinkClick needs it to find the callback
                // again.
                return static_cast<double>(r.onLinkClick.Add(std::move(callback)));
            },
            "Calls back with the link text of each clicked link; returns a handle.")
        .Method(
            "RemoveOnLinkClick",
            [](R& r, double handle) {
                // Casts back the double that AddOnLinkClick gave out and passes the result of
                // Remove on, so the script can see how the removal went.
                return r.onLinkClick.Remove(static_cast<EventHandle>(handle));
            },
            "Removes a link callback by its handle.")
        .Static(
            "Create",
            [](engine::SceneObject* parent, int maxWidth) { return R::Create(parent, maxWidth); },
            "A host on a new child of parent with the built-in fonts (Arabic too), 20 px, "
            "wrapping at maxWidth (0: no wrap).")
        .Static("ReleaseDeviceResources", &R::ReleaseDeviceResources,
                "Every host drops what it drew and its images until laid out again.");
}

}  // namespace orv
