/*
 * Opens one font from memory in both FreeType and HarfBuzz, then shapes runs of code points into
 * glyph positions and renders single glyphs to 8-bit coverage. Open checks the bytes and builds
 * the handles that the other methods rely on, including the selected Unicode character map. Both
 * libraries read the same bytes, which Handles keeps alive until they are closed. The shaping
 * buffer and the last size set in each library are reused from call to call, so Shape and
 * Rasterize change shared state even though their results do not depend on earlier calls.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>

namespace orv::engine::text {

namespace {

// Far above any real font (CJK families are about 20 MB); keeps a hostile
// bundle entry from being handed to the parsers at all.
constexpr std::size_t kMaxFontBytes = 64u * 1024 * 1024;
// A glyph bitmap side beyond this is not drawn (it would not fit an atlas).
constexpr int kMaxGlyphSide = 1024;

}  // namespace

struct FontFace::Handles {
    // Neither library copies these bytes, so they must outlive the handles. As a member they are
    // released only after the destructor's body has closed everything that reads them.
    Blob bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* hbBlob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    int unitsPerEm = 0;
    // Last size given to each library, which are scaled independently. 0 means none yet; real
    // sizes start at 1, so the first use sets it.
    int ftSize = 0;
    int hbSize = 0;

    // Also runs for a half-opened font when Open fails. HarfBuzz's destroy functions accept null,
    // while the FreeType handles are tested first. The face goes before the library that owns it.
    ~Handles() {
        hb_buffer_destroy(buffer);
        hb_font_destroy(hbFont);
        hb_face_destroy(hbFace);
        hb_blob_destroy(hbBlob);
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    // A width of 0 tells FreeType to use the height for both. The size is recorded only on
    // success, so a failed one is tried again next time.
    bool SetFreeTypeSize(int size) {
        if (ftSize != size) {
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
                return false;
            }
            ftSize = size;
        }
        return true;
    }
};

FontFace::FontFace() : _handles(std::make_unique<Handles>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(Blob bytes, std::string& error) {
    if (bytes.Size() == 0) {
        error = "the font file is empty";
        return nullptr;
    }
    if (bytes.Size() > kMaxFontBytes) {
        error = "the font file is larger than 64 MB";
        return nullptr;
    }
    std::unique_ptr<FontFace> font(new FontFace());
    Handles& h = *font->_handles;
    h.bytes = std::move(bytes);
    // Taken from the stored blob after the move, since both libraries keep this pointer. The size
    // limit above also keeps the length within the integer types it is cast to below.
    const auto span = h.bytes.Span();
    if (FT_Init_FreeType(&h.library) != 0) {
        error = "FreeType could not start";
        return nullptr;
    }
    if (FT_New_Memory_Face(h.library, span.data(), static_cast<FT_Long>(span.size()), 0, &h.face) !=
        0) {
        error = "not a TrueType or OpenType font";
        return nullptr;
    }
    // Besides rejecting bitmap-only fonts, this guarantees a units-per-em of at least 16, so
    // Metrics never divides by zero.
    if (!FT_IS_SCALABLE(h.face) || h.face->num_glyphs <= 0 || h.face->units_per_EM < 16 ||
        h.face->units_per_EM > 16384) {
        error = "not a scalable font with outlines";
        return nullptr;
    }
    // A font without a Unicode map cannot show text.
    if (FT_Select_Charmap(h.face, FT_ENCODING_UNICODE) != 0) {
        error = "the font has no Unicode character map";
        return nullptr;
    }
    h.unitsPerEm = h.face->units_per_EM;
    // Without a destroy callback HarfBuzz leaves the memory alone; ownership stays with
    // Handles::bytes.
    h.hbBlob = hb_blob_create(reinterpret_cast<const char*>(span.data()),
                              static_cast<unsigned>(span.size()), HB_MEMORY_MODE_READONLY, nullptr,
                              nullptr);
    h.hbFace = hb_face_create(h.hbBlob, 0);
    h.hbFont = hb_font_create(h.hbFace);
    h.buffer = hb_buffer_create();
    // HarfBuzz returns an inert buffer rather than null when memory runs out, so a null check
    // would not notice it.
    if (!hb_buffer_allocation_successful(h.buffer)) {
        error = "out of memory for the shaping buffer";
        return nullptr;
    }
    font->_familyName = h.face->family_name ? h.face->family_name : "";
    font->_styleName = h.face->style_name ? h.face->style_name : "";
    font->_glyphCount = static_cast<int>(h.face->num_glyphs);
    return font;
}

// Index 0 is the missing glyph. The lookup goes through the Unicode map selected in Open.
bool FontFace::HasCodepoint(char32_t codepoint) const {
    return FT_Get_Char_Index(_handles->face, codepoint) != 0;
}

// Scales font units directly and leaves the size set in FreeType alone; results are not rounded.
// At size 16 with 1000 units per em, an ascender of 800 and a descender of -200 give 12.8 and 3.2.
// If the font's height is 0, the line height becomes their sum, 16.
FaceMetrics FontFace::Metrics(int size) const {
    const FT_Face face = _handles->face;
    const float scale = static_cast<float>(size) / static_cast<float>(_handles->unitsPerEm);
    FaceMetrics metrics;
    metrics.ascent = static_cast<float>(face->ascender) * scale;
    metrics.descent = -static_cast<float>(face->descender) * scale;
    // Some fonts leave the line height out; ascent plus descent is the least.
    metrics.lineHeight =
        std::max(static_cast<float>(face->height) * scale, metrics.ascent + metrics.descent);
    return metrics;
}

void FontFace::Shape(std::span<const char32_t> text, std::size_t start, std::size_t length,
                     bool rightToLeft, std::uint32_t script, int size,
                     std::vector<ShapedGlyph>& out) {
    out.clear();
    Handles& h = *_handles;
    if (h.hbSize != size) {
        // HarfBuzz positions are integers, so the scale carries 6 fractional bits: size 16 is set
        // as 1024, and an advance of 576 is read back below as 9 pixels.
        hb_font_set_scale(h.hbFont, size * 64, size * 64);
        h.hbSize = size;
    }
    hb_buffer_t* buffer = h.buffer;
    hb_buffer_clear_contents(buffer);
    // The whole text is passed with the run as a range inside it. Clusters therefore count from
    // the start of text, not from the start of the run.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(start),
                        static_cast<int>(length));
    hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script != 0) {
        hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
    }
    // Fills in only what is still unset: the language, and the script when it was given as 0. The
    // direction set above is kept.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(h.hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, the codepoint field holds a glyph index. The arrays belong to the buffer
        // and are overwritten by the next call, so the values are copied out.
        out.push_back({infos[i].codepoint, infos[i].cluster,
                       static_cast<float>(positions[i].x_advance) / 64.0f,
                       static_cast<float>(positions[i].x_offset) / 64.0f,
                       static_cast<float>(positions[i].y_offset) / 64.0f});
    }
}

bool FontFace::Rasterize(std::uint32_t glyph, int size, GlyphBitmap& out) {
    out = {};
    Handles& h = *_handles;
    if (!h.SetFreeTypeSize(size)) {
        return false;
    }
    // Light hinting moves outlines only vertically, so the horizontal
    // placement stays the one HarfBuzz measured.
    if (FT_Load_Glyph(h.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) !=
        0) {
        return false;
    }
    FT_GlyphSlot slot = h.face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    // Checked before width and height are stored, so a refused glyph leaves an empty bitmap.
    if (width > kMaxGlyphSide || height > kMaxGlyphSide) {
        return false;
    }
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    if (width == 0 || height == 0) {
        return true;
    }
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.coverage.resize(static_cast<std::size_t>(width) * height);
    // The lower bound of 2 keeps the divisor levels - 1 from reaching zero. The unary plus
    // promotes num_grays to int, so both arguments of max have the same type.
    const int levels = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? std::max(2, +bitmap.num_grays) : 2;
    for (int y = 0; y < height; ++y) {
        // A negative pitch means the rows are stored from the bottom up.
        const std::ptrdiff_t pitch = bitmap.pitch;
        const unsigned char* row =
            pitch >= 0 ? bitmap.buffer + y * pitch : bitmap.buffer + (height - 1 - y) * -pitch;
        // The output is tightly packed, width bytes a row, whereas FreeType's rows can be padded
        // and are stepped by pitch.
        std::uint8_t* target = out.coverage.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels a byte, leftmost in the highest bit: x = 10 reads byte 1 with mask
                // 0x20.
                target[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                // Stretches the gray range to 0..255. With 256 levels values stay as they are;
                // with 16 levels, 15 becomes 255 and 7 becomes 119.
                target[x] = static_cast<std::uint8_t>(row[x] * 255 / (levels - 1));
            }
        }
    }
    return true;
}

// HarfBuzz script values are themselves four-letter tags, so Arabic letters give 'Arab',
// 0x41726162, and Shape can cast the number straight back. Unknown scripts also give 0, which
// makes Shape leave the script to HarfBuzz's guess.
std::uint32_t ScriptOf(char32_t codepoint) {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), codepoint);
    if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
        script == HB_SCRIPT_UNKNOWN) {
        return 0;
    }
    return static_cast<std::uint32_t>(script);
}

}  // namespace orv::engine::text
