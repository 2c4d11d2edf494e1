// Fonts for scripts: what they can show and how large a text comes out.

#include <string>

#include "engine/text/Font.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Scripts reach a font through member pointers for plain reads and through lambdas where arguments
// have to be shaped first. GetTextSize is registered twice under one name; the two entries differ
// only in the trailing maxWidth, so their parameter lists must stay distinct.
void BindFont(bind::Registry& registry) {
    using engine::Font;
    using engine::TextSettings;
    registry.Class<Font>("Font", "A TrueType or OpenType font that lays text out.")
        .ReadOnly("familyName", &Font::FamilyName, "The family name the font gives.")
        .ReadOnly("styleName", &Font::StyleName, "The style name (Regular, Bold, ...).")
        .ReadOnly("glyphCount", &Font::GlyphCount, "How many glyphs the font has.")
        .Method(
            "HasCharacters",
            [](const Font& self, const std::string& text) { return self.HasCharacters(text); },
            "Whether every character of the text has a glyph.")
        .Method(
            "LineHeight", [](const Font& self, int size) { return self.LineHeight(size); },
            "Pixels from one baseline to the next at a size.")
        .Method(
            "Ascent", [](const Font& self, int size) { return self.Ascent(size); },
            "Pixels above the baseline at a size.")
        .Method(
            "Descent", [](const Font& self, int size) { return self.Descent(size); },
            "Pixels below the baseline at a size.")
        .Method(
            "GetTextSize",
            [](Font& self, const std::string& text, int size) {
                // Only size is named here, so maxWidth and the other fields keep the defaults of
                // TextSettings.
                return self.Measure(text, TextSettings{.size = size});
            },
            "The size (Vector2) of a text at a size, on unwrapped lines.")
        .Method(
            "GetTextSize",
            [](Font& self, const std::string& text, int size, float maxWidth) {
                // Designated initializers have to follow the order in which TextSettings declares
                // its fields, so size stays before maxWidth.
                return self.Measure(text, TextSettings{.size = size, .maxWidth = maxWidth});
            },
            "The size (Vector2) of a text at a size, wrapped at a width.")
        .Method(
            "GetLineCount",
            [](Font& self, const std::string& text, int size, float maxWidth) {
                // The count is read from a layout made with the same two settings as the wrapped
                // GetTextSize, so a script that passes equal arguments to both asks about the same
                // wrapping.
                return static_cast<int>(
                    self.Layout(text, TextSettings{.size = size, .maxWidth = maxWidth})
                        ->lines.size());
            },
            "How many lines a text takes when wrapped at a width.")
        .Method(
            "AddFallback",
            [](Font& self, const engine::Ref<Font>& fallback) {
                // The list is copied because auto drops any reference; changing the copy alone
                // would leave the font as it was.
                auto fallbacks = self.Fallbacks();
                // A new fallback goes behind the ones already there: with A and B set, adding C
                // hands over A, B, C. Nothing looks for duplicates, so adding B again lists it
                // twice.
                fallbacks.push_back(fallback);
                // Handing the whole list back is what makes the addition take effect.
                self.SetFallbacks(std::move(fallbacks));
            },
            "Adds a font that shows the characters this one lacks.")
        .Method(
            "ClearFallbacks", [](Font& self) { self.SetFallbacks({}); },
            "Removes every fallback font.")
        .ReadOnly(
            "atlasTexture",
            [](const Font& self) { return engine::Ref<engine::Texture2D>(self.AtlasTexture()); },
            "The glyph atlas texture (nil before the first layout).")
        .ReadOnly("atlasVersion", &Font::AtlasVersion,
                  "Changes whenever the atlas grows or starts over.");
}

}  // namespace orv
