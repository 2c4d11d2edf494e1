#pragma once
// A TrueType or OpenType font asset. It lays text out (HarfBuzz shaping,
// FriBidi for right-to-left runs, Arabic joining, wrapping at a width,
// alignment) into glyph quads drawn from its own glyph atlas texture,
// which FreeType fills as new glyphs are needed.
//
// Shaped paragraphs and whole layouts are cached, so laying the same label
// out again costs a lookup. Decode is thread-safe; everything else is main
// thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/Blob.h"
#include "engine/assets/Texture2D.h"
#include "engine/text/TextLayout.h"

namespace orv::engine {

namespace text {
class FontFace;
}

class Font final : public Object {
    ORV_TYPE(Font, Object)
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // A font without a face: it lays every text out as nothing.
    Font();
    ~Font() override;
    Font(const Font&) = delete;

    // The font in TTF or OTF bytes (kept, not copied); null with the reason
    // in `error` when they are not a usable font.
    static std::shared_ptr<Font> Decode(Blob bytes, std::string& error);

    bool HasFace() const { return _face != nullptr; }
    std::string FamilyName() const;
    std::string StyleName() const;
    int GlyphCount() const;
    bool HasCharacter(char32_t codepoint) const;
    // Whether every character of the UTF-8 text has a glyph (line breaks
    // and other controls aside).
    bool HasCharacters(std::string_view text) const;
    // Fonts that show the characters this one lacks, tried in order (a
    // Latin font behind an Arabic one, say). Held weakly: a fallback that is
    // destroyed drops out. Lines keep this font's metrics.
    void SetFallbacks(std::vector<Ref<Font>> fallbacks);
    const std::vector<Ref<Font>>& Fallbacks() const;

    // Pixel metrics at a size (pixels per em).
    float LineHeight(int size) const;
    float Ascent(int size) const;
    float Descent(int size) const;

    // The layout stays valid while the caller holds it; its UVs belong to
    // the atlas version it names.
    std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextSettings& settings);
    std::shared_ptr<const TextLayout> Layout(std::span<const TextRun> runs,
                                             const TextSettings& settings);
    // The laid-out size (widest line, height of the lines).
    Vector2 Measure(std::string_view text, const TextSettings& settings);

    // The atlas the quads' UVs point into; replaced (and the version
    // changed) when it grows or starts over. Null before the first layout.
    Texture2D* AtlasTexture() const;
    int AtlasVersion() const;

    // Forgets shaped text, layouts and rasterized glyphs (the atlas starts
    // over).
    void ClearCaches();

private:
    struct State;
    std::unique_ptr<text::FontFace> _face;
    std::unique_ptr<State> _state;
};

}  // namespace orv::engine
