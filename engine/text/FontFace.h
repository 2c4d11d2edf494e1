#pragma once
// One font file opened for shaping (HarfBuzz) and rasterizing (FreeType).
// The font's bytes are kept (shared, not copied) for as long as the face is
// open. Opening is pure byte work and may run on any thread; a face is then
// used from one thread at a time.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Blob.h"

namespace orv::engine::text {

// One glyph of a shaped run, in pixels at the size it was shaped for.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    // Index of the first code point the glyph stands for.
    std::uint32_t cluster = 0;
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

// Coverage of one glyph, rows from the top; left and top place the bitmap
// relative to the pen on the baseline (top is upwards).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

// Vertical metrics in pixels; descent is positive below the baseline.
struct FaceMetrics {
    float ascent = 0;
    float descent = 0;
    float lineHeight = 0;
};

class FontFace {
public:
    // Null with the reason in `error` for bytes that are not a scalable
    // TrueType or OpenType font.
    static std::unique_ptr<FontFace> Open(Blob bytes, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& FamilyName() const { return _familyName; }
    const std::string& StyleName() const { return _styleName; }
    int GlyphCount() const { return _glyphCount; }
    bool HasCodepoint(char32_t codepoint) const;
    FaceMetrics Metrics(int size) const;

    // Shapes text[start, start + length) at `size` pixels per em, with the
    // rest of `text` as context (so letters join across run edges). Glyphs
    // come in visual order: reversed for right-to-left runs. `script` is an
    // ISO 15924 tag as ScriptOf gives it.
    void Shape(std::span<const char32_t> text, std::size_t start, std::size_t length,
               bool rightToLeft, std::uint32_t script, int size, std::vector<ShapedGlyph>& out);
    // False when the glyph has no outline FreeType can draw; the bitmap is
    // empty then, as it is for blank glyphs such as spaces.
    bool Rasterize(std::uint32_t glyph, int size, GlyphBitmap& out);

private:
    struct Handles;
    FontFace();

    std::unique_ptr<Handles> _handles;
    std::string _familyName;
    std::string _styleName;
    int _glyphCount = 0;
};

// The script of a code point as an ISO 15924 tag; 0 for characters that take
// the script of their neighbours (common and inherited ones).
std::uint32_t ScriptOf(char32_t codepoint);

}  // namespace orv::engine::text
