/*
 * Turns UTF-8 text runs into positioned glyph quads with atlas UVs and keeps the results for
 * reuse. Layout joins the runs, decodes them to code points and splits them at paragraph ends; the
 * pieces are shaped, broken into lines and collected as Placed glyphs. Once the widest line is
 * known the lines get their positions, then the glyphs are rasterized into the atlas, and last the
 * quads are emitted. These steps share the scratch buffers and caches in Font::State, so their
 * order matters and calls must not overlap. SyncFaces precedes the cache lookups, because cached
 * glyphs name their face by index.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/LruCache.h"
#include "engine/text/ShapedParagraph.h"
#include "engine/text/Utf8.h"

namespace orv::engine {

using namespace text;

namespace {

// Enough for every label of a few screens at a few sizes.
constexpr std::size_t kShapedParagraphs = 512;
constexpr std::size_t kLayouts = 256;
// Longer texts (whole documents) are laid out each time rather than kept.
constexpr std::size_t kMaxCachedText = 8 * 1024;
// The main face and at most this many fallbacks.
constexpr std::size_t kMaxFallbacks = 7;

// The rectangle is in atlas pixels; left and top are the bitmap's offset from the pen. Glyphs that
// are blank or could not be rasterized are cached too, with drawable false, so later layouts do
// not try them again.
struct CachedGlyph {
    AtlasRect rect;
    int left = 0;
    int top = 0;
    bool drawable = false;
};

// Packs face index, size and glyph id into separate bit ranges: face 1, size 16, glyph 5 gives
// 0x0001001000000005. The size must fit in 16 bits, which the clamp to kMaxSize in Layout ensures.
// The face is an index into State::faces, so keys lose their meaning when that list changes.
std::uint64_t GlyphKey(std::uint32_t face, std::uint32_t glyph, int size) {
    return (static_cast<std::uint64_t>(face) << 48) | (static_cast<std::uint64_t>(size) << 32) |
           glyph;
}

// T must be trivially copyable, since its bytes are taken as they lie in memory. Callers pass
// single fields rather than a whole settings struct, so padding between fields cannot make equal
// settings give different keys.
template <class T>
void AppendRaw(std::string& key, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

bool IsParagraphEnd(char32_t c) {
    return c == U'\n' || c == 0x2029;
}

// Whatever changes a layout has to be in this key, or a cached layout would be returned for the
// wrong settings. The length goes in front of each run's text to keep run edges distinct: "ab" +
// "c" and "a" + "bc" join to the same text but get different keys.
void AppendLayoutKey(std::string& key, const TextSettings& settings,
                     std::span<const TextRun> runs) {
    key.clear();
    AppendRaw(key, settings.size);
    AppendRaw(key, settings.maxWidth);
    AppendRaw(key, settings.alignment);
    AppendRaw(key, settings.direction);
    AppendRaw(key, settings.lineSpacing);
    for (const TextRun& run : runs) {
        AppendRaw(key, run.colorSlot);
        AppendRaw(key, run.text.size());
        key.append(run.text);
    }
}

// The colour slot of every code point of the runs' joined text.
void AssignSlots(std::span<const TextRun> runs, const DecodedText& decoded,
                 std::vector<int>& slots) {
    const std::size_t count = decoded.codepoints.size();
    slots.assign(count, 0);
    std::size_t run = 0;
    std::size_t runEnd = runs.empty() ? 0 : runs[0].text.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Both sides are byte positions in the joined text. With runs "ab" and "c", runEnd starts
        // at 2, so the code point at offset 2 moves on to the second run and runEnd becomes 3. It
        // is a loop because empty runs do not advance runEnd and have to be stepped over.
        while (run + 1 < runs.size() && decoded.offsets[i] >= runEnd) {
            ++run;
            runEnd += runs[run].text.size();
        }
        slots[i] = runs.empty() ? 0 : runs[run].colorSlot;
    }
}

// Lines top to bottom, aligned in the wrap width (or the widest line).
void StackLines(TextLayout& layout, const TextSettings& settings, const FaceMetrics& metrics,
                float widest) {
    // Only alignment uses the wrap width; the reported size further down still takes the widest
    // line.
    const float box = settings.maxWidth > 0 ? settings.maxWidth : widest;
    const float pitch = metrics.lineHeight + settings.lineSpacing;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        TextLine& line = layout.lines[i];
        // Y grows upwards, so lines go down into negative values from 0. With a line height of 20
        // and a spacing of 4, three lines have their tops at 0, -24 and -48, and the total height
        // is 3 * 20 + 2 * 4 = 68: spacing counts between lines, not after the last.
        line.top = -static_cast<float>(i) * pitch;
        line.baseline = line.top - metrics.ascent;
        line.left = AlignedLineLeft(settings.alignment, line.rightToLeft, box, line.width);
    }
    const auto lineCount = static_cast<float>(layout.lines.size());
    layout.size = {widest, lineCount * metrics.lineHeight + (lineCount - 1) * settings.lineSpacing};
    layout.lineHeight = metrics.lineHeight;
    layout.ascent = metrics.ascent;
}

// A glyph placed on a line, before it has its atlas rectangle.
struct Placed {
    PlacedGlyph glyph;
    std::uint32_t codepoint;  // index in the whole text
    // An index rather than a pointer, because layout.lines still grows while glyphs are being
    // collected.
    int line;
};

// One immutable instance is shared by all callers, so a font without a face still returns a layout
// that can be dereferenced, as Measure does.
const std::shared_ptr<const TextLayout>& EmptyLayout() {
    static const auto empty = std::make_shared<const TextLayout>();
    return empty;
}

}  // namespace

struct Font::State {
    std::vector<Ref<Font>> fallbacks;
    // The faces the caches were made with (main first) and their fonts' ids.
    std::vector<FontFace*> faces;
    // Parallel to faces. SyncFaces compares these ids to notice a changed set without touching the
    // borrowed face pointers, which may belong to a font that is gone.
    std::vector<long long> faceIds;
    std::unique_ptr<GlyphAtlas> atlas;
    // ResolveGlyphs hands out pointers to these values. Inserting into an unordered_map leaves
    // them valid, but clearing it does not.
    std::unordered_map<std::uint64_t, CachedGlyph> glyphs;
    LruCache<std::shared_ptr<const ShapedParagraph>> shaped{kShapedParagraphs};
    LruCache<std::shared_ptr<const TextLayout>> layouts{kLayouts};
    // Reused between calls, so a cached layout allocates nothing.
    std::string key;
    // Separate from key, because Layout still needs key for its final insert after Shape has built
    // its own.
    std::string shapeKey;
    std::string text;
    // Decoded text and slots describe the text of the current Layout call. Shape, LayOutParagraph
    // and EmitQuads read them, so they must be filled first.
    DecodedText decoded;
    std::vector<int> slots;

    // Forgets every cached thing; the atlas starts over.
    void Clear();
    // The caches hold glyphs of the faces they were made with; another set
    // (a fallback changed or destroyed) starts them over.
    void SyncFaces(const Font& font);
    std::shared_ptr<const ShapedParagraph> Shape(std::size_t start, std::size_t end,
                                                 const TextSettings& settings);
    void LayOutParagraph(const ShapedParagraph& paragraph, std::size_t start, std::size_t end,
                         float maxWidth, TextLayout& layout, std::vector<Placed>& placed,
                         float& widest);
    // The atlas entry of every placed glyph (null: nothing to draw); true
    // when any glyph was added to the atlas.
    bool ResolveGlyphs(int size, const std::vector<Placed>& placed,
                       std::vector<const CachedGlyph*>& out);
    void EmitQuads(const std::vector<Placed>& placed,
                   const std::vector<const CachedGlyph*>& atlasGlyphs, TextLayout& layout) const;
};

// Layouts and glyph entries hold positions in the atlas, so they have to go together with its
// contents. The face list stays, as it is still correct. The atlas does not exist before the first
// layout.
void Font::State::Clear() {
    shaped.Clear();
    layouts.Clear();
    glyphs.clear();
    if (atlas) {
        atlas->Reset();
    }
}

// Must run before Shape or ResolveGlyphs, which use the raw pointers in faces. A fallback counts
// only if it is alive, has a face and is not this font itself. Order matters as well: swapping two
// fallbacks changes which index means which face, so it also starts the caches over.
void Font::State::SyncFaces(const Font& font) {
    auto usable = [&](const Ref<Font>& fallback) {
        return fallback && fallback->_face && fallback.Get() != &font;
    };
    // Checked in place first: laying out a cached label allocates nothing.
    bool same = !faceIds.empty() && faceIds[0] == font.GetInstanceID();
    // Counts the faces matched so far, the main one included; it is also the index in faceIds at
    // which the next usable fallback is expected.
    std::size_t used = 1;
    for (const Ref<Font>& fallback : fallbacks) {
        if (!same || used > kMaxFallbacks) {
            break;
        }
        if (usable(fallback)) {
            same = used < faceIds.size() && faceIds[used] == fallback->GetInstanceID();
            ++used;
        }
    }
    // The count check catches fallbacks dropped from the end of the list: with three ids stored
    // and only two fonts usable now, every comparison in the loop succeeds but used is 2.
    if (same && used == faceIds.size()) {
        return;
    }
    if (!faceIds.empty()) {
        Clear();
    }
    faces.assign(1, font._face.get());
    faceIds.assign(1, font.GetInstanceID());
    for (const Ref<Font>& fallback : fallbacks) {
        if (usable(fallback) && faces.size() <= kMaxFallbacks) {
            faces.push_back(fallback->_face.get());
            faceIds.push_back(fallback->GetInstanceID());
        }
    }
}

// Shapes the code points [start, end), or returns the earlier result for the same text, size and
// direction. Wrap width, alignment and colours are left out of the key, so a label that is only
// rewrapped or recoloured is not shaped again. Glyph clusters count from the paragraph's start,
// which lets equal paragraphs at different places share one result.
std::shared_ptr<const ShapedParagraph> Font::State::Shape(std::size_t start, std::size_t end,
                                                          const TextSettings& settings) {
    shapeKey.clear();
    AppendRaw(shapeKey, settings.size);
    AppendRaw(shapeKey, settings.direction);
    // Offsets are looked up at end as well, which can equal the number of code points, so the
    // decoded text needs one closing offset after the last.
    shapeKey.append(text, decoded.offsets[start], decoded.offsets[end] - decoded.offsets[start]);
    if (auto* hit = shaped.Find(shapeKey)) {
        return *hit;
    }
    const std::span<const char32_t> paragraph(decoded.codepoints.data() + start, end - start);
    auto result = std::make_shared<const ShapedParagraph>(
        ShapeParagraph(faces, paragraph, settings.direction, settings.size));
    if (shapeKey.size() <= kMaxCachedText) {
        shaped.Insert(shapeKey, result);
    }
    return result;
}

// Appends the paragraph's lines to the layout and its glyphs to placed, in line order. Here end
// lies past the line break, while the shaped paragraph stops before it. For "ab\r\ncd" the first
// paragraph is shaped from "ab", but its last line's textEnd is 4. The lines have no left, top or
// baseline yet.
void Font::State::LayOutParagraph(const ShapedParagraph& paragraph, std::size_t start,
                                  std::size_t end, float maxWidth, TextLayout& layout,
                                  std::vector<Placed>& placed, float& widest) {
    std::vector<LineRange> ranges;
    BreakLines(paragraph, maxWidth, ranges);
    std::vector<PlacedGlyph> lineGlyphs;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const LineRange& range = ranges[r];
        lineGlyphs.clear();
        TextLine line;
        line.width = PlaceLine(paragraph, range, lineGlyphs);
        line.rightToLeft = paragraph.rightToLeft;
        line.textStart = static_cast<int>(decoded.offsets[start + range.start]);
        // The paragraph's last line owns the line break after it.
        line.textEnd =
            static_cast<int>(decoded.offsets[r + 1 == ranges.size() ? end : start + range.end]);
        const int lineIndex = static_cast<int>(layout.lines.size());
        for (const PlacedGlyph& glyph : lineGlyphs) {
            // The cluster is relative to the paragraph; adding start makes it an index into the
            // whole decoded text, as slots and offsets need.
            placed.push_back({glyph, static_cast<std::uint32_t>(start) + glyph.cluster, lineIndex});
        }
        widest = std::max(widest, line.width);
        layout.lines.push_back(line);
    }
}

// Fills out in parallel with placed. The pointers lead into the glyph map and hold only until it
// is next cleared, so they are for use within the same Layout call.
bool Font::State::ResolveGlyphs(int size, const std::vector<Placed>& placed,
                                std::vector<const CachedGlyph*>& out) {
    static const CachedGlyph kNotDrawn;
    bool added = false;
    // Should the atlas fill up and start over on the way, the glyphs
    // resolved before are gone: resolve all again, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.assign(placed.size(), nullptr);
        bool restarted = false;
        for (std::size_t i = 0; i < placed.size() && !restarted; ++i) {
            const std::uint32_t glyph = placed[i].glyph.glyph;
            const std::uint32_t face = placed[i].glyph.face;
            const std::uint64_t glyphKey = GlyphKey(face, glyph, size);
            if (auto it = glyphs.find(glyphKey); it != glyphs.end()) {
                out[i] = &it->second;
                continue;
            }
            CachedGlyph entry;
            GlyphBitmap bitmap;
            if (faces[face]->Rasterize(glyph, size, bitmap) && bitmap.width > 0) {
                if (!atlas->Add(bitmap, entry.rect)) {
                    if (attempt == 0) {
                        // Entries in the map point at places in the atlas, so both are emptied
                        // together. This also invalidates the pointers already in out; the second
                        // attempt overwrites them all with null before it starts.
                        atlas->Reset();
                        glyphs.clear();
                        restarted = true;
                    } else {
                        // Left out of the glyph map, unlike a blank glyph, so a later layout with
                        // fewer glyphs gets another chance to add it.
                        out[i] = &kNotDrawn;  // more glyphs than the largest atlas holds
                    }
                    continue;
                }
                entry.left = bitmap.left;
                entry.top = bitmap.top;
                entry.drawable = true;
                added = true;
            }
            out[i] = &glyphs.emplace(glyphKey, entry).first->second;
        }
        if (!restarted) {
            break;
        }
    }
    return added;
}

// Needs the line positions from StackLines and the final atlas size, as UVs are pixel rectangles
// divided by it; growing the atlas after this point would make them wrong. Placed glyphs must be
// sorted by line, so that each line's quads are contiguous.
void Font::State::EmitQuads(const std::vector<Placed>& placed,
                            const std::vector<const CachedGlyph*>& atlasGlyphs,
                            TextLayout& layout) const {
    const auto atlasWidth = static_cast<float>(atlas->Width());
    const auto atlasHeight = static_cast<float>(atlas->Height());
    std::size_t nextLine = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        for (; nextLine <= static_cast<std::size_t>(p.line); ++nextLine) {
            layout.lines[nextLine].firstGlyph = static_cast<int>(layout.glyphs.size());
        }
        const CachedGlyph* cached = atlasGlyphs[i];
        if (!cached || !cached->drawable) {
            continue;
        }
        TextLine& line = layout.lines[p.line];
        GlyphQuad quad;
        quad.pen = {line.left + p.glyph.x, line.baseline + p.glyph.y};
        // Bitmaps go on whole pixels, so they stay sharp.
        const float x = std::round(quad.pen.x) + static_cast<float>(cached->left);
        // The bitmap's top is measured upwards from the baseline, and the rectangle starts at its
        // lower edge. A pen y of -18.4 rounds to -18; with top 12 and height 15 the upper edge is
        // -6 and rect.y is -21. The pen itself stays unrounded in the quad.
        const float top = std::round(quad.pen.y) + static_cast<float>(cached->top);
        const auto width = static_cast<float>(cached->rect.width);
        const auto height = static_cast<float>(cached->rect.height);
        quad.rect = {x, top - height, width, height};
        quad.uv = {static_cast<float>(cached->rect.x) / atlasWidth,
                   static_cast<float>(cached->rect.y) / atlasHeight, width / atlasWidth,
                   height / atlasHeight};
        quad.glyph = p.glyph.glyph;
        quad.colorSlot = slots[p.codepoint];
        quad.line = p.line;
        quad.textIndex = static_cast<int>(decoded.offsets[p.codepoint]);
        layout.glyphs.push_back(quad);
        ++line.glyphCount;
    }
    for (; nextLine < layout.lines.size(); ++nextLine) {
        layout.lines[nextLine].firstGlyph = static_cast<int>(layout.glyphs.size());
    }
}

Font::Font() : _state(std::make_unique<State>()) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Decode(Blob bytes, std::string& error) {
    auto face = FontFace::Open(std::move(bytes), error);
    if (!face) {
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->_face = std::move(face);
    return font;
}

std::string Font::FamilyName() const {
    return _face ? _face->FamilyName() : std::string();
}
std::string Font::StyleName() const {
    return _face ? _face->StyleName() : std::string();
}
int Font::GlyphCount() const {
    return _face ? _face->GlyphCount() : 0;
}
bool Font::HasCharacter(char32_t codepoint) const {
    return _face && _face->HasCodepoint(codepoint);
}
// Asks this font's own face only, not its fallbacks. Empty text gives true as long as there is a
// face.
bool Font::HasCharacters(std::string_view text) const {
    if (!_face) {
        return false;
    }
    DecodedText decoded;
    DecodeUtf8(text, decoded);
    return std::all_of(decoded.codepoints.begin(), decoded.codepoints.end(),
                       [&](char32_t c) { return c < 0x20 || _face->HasCodepoint(c); });
}

// Sizes are clamped as in Layout, so these metrics agree with the lines it produces.
float Font::LineHeight(int size) const {
    return _face ? _face->Metrics(std::clamp(size, kMinSize, kMaxSize)).lineHeight : 0.0f;
}
float Font::Ascent(int size) const {
    return _face ? _face->Metrics(std::clamp(size, kMinSize, kMaxSize)).ascent : 0.0f;
}
float Font::Descent(int size) const {
    return _face ? _face->Metrics(std::clamp(size, kMinSize, kMaxSize)).descent : 0.0f;
}

Texture2D* Font::AtlasTexture() const {
    return _state->atlas ? _state->atlas->Texture() : nullptr;
}
int Font::AtlasVersion() const {
    return _state->atlas ? _state->atlas->Version() : 0;
}

void Font::ClearCaches() {
    _state->Clear();
}

// Nothing is cleared here. The next Layout call compares the new list in SyncFaces and starts the
// caches over only if the usable faces differ.
void Font::SetFallbacks(std::vector<Ref<Font>> fallbacks) {
    _state->fallbacks = std::move(fallbacks);
}

const std::vector<Ref<Font>>& Font::Fallbacks() const {
    return _state->fallbacks;
}

// Does a full layout, rasterizing included. A following Layout call with the same text and
// settings can then take the cached result.
Vector2 Font::Measure(std::string_view text, const TextSettings& settings) {
    return Layout(text, settings)->size;
}

std::shared_ptr<const TextLayout> Font::Layout(std::string_view text,
                                               const TextSettings& settings) {
    const TextRun run{text, 0};
    return Layout(std::span<const TextRun>(&run, 1), settings);
}

std::shared_ptr<const TextLayout> Font::Layout(std::span<const TextRun> runs,
                                               const TextSettings& requested) {
    if (!_face) {
        return EmptyLayout();
    }
    State& state = *_state;
    if (!state.atlas) {
        state.atlas = std::make_unique<GlyphAtlas>();
        state.atlas->SetTextureName(Name() + " Atlas");
    }
    state.SyncFaces(*this);
    TextSettings settings = requested;
    settings.size = std::clamp(settings.size, kMinSize, kMaxSize);
    AppendLayoutKey(state.key, settings, runs);
    // A layout made for an earlier atlas version has UVs into a texture that was since replaced,
    // so it counts as a miss and is built again. Its shaped paragraphs may still be cached.
    if (auto* hit = state.layouts.Find(state.key);
        hit && (*hit)->atlasVersion == state.atlas->Version()) {
        return *hit;
    }

    state.text.clear();
    for (const TextRun& run : runs) {
        state.text.append(run.text);
    }
    DecodeUtf8(state.text, state.decoded);
    AssignSlots(runs, state.decoded, state.slots);
    const auto& codepoints = state.decoded.codepoints;
    const std::size_t count = codepoints.size();

    auto layout = std::make_shared<TextLayout>();
    std::vector<Placed> placed;
    float widest = 0;
    // Runs at least once, so empty text is still handled as one empty paragraph. Text ending in a
    // line break gets an empty last one: for "ab\n" the second pass starts at 3, equal to the
    // count, and ends there.
    for (std::size_t start = 0;;) {
        std::size_t end = start;
        while (end < count && !IsParagraphEnd(codepoints[end])) {
            ++end;
        }
        // A carriage return before the line feed belongs to the break.
        std::size_t contentEnd = end;
        if (contentEnd > start && codepoints[contentEnd - 1] == U'\r') {
            --contentEnd;
        }
        auto paragraph = state.Shape(start, contentEnd, settings);
        state.LayOutParagraph(*paragraph, start, std::min(end + 1, count), settings.maxWidth,
                              *layout, placed, widest);
        if (end >= count) {
            break;
        }
        start = end + 1;
    }
    // Has to wait for the last paragraph, because without a wrap width lines are aligned within
    // the widest one.
    StackLines(*layout, settings, _face->Metrics(settings.size), widest);

    std::vector<const CachedGlyph*> atlasGlyphs;
    // Applied once for the whole text instead of per glyph, and skipped when every glyph was
    // already in the atlas.
    if (state.ResolveGlyphs(settings.size, placed, atlasGlyphs)) {
        state.atlas->Texture()->Apply();
    }
    state.EmitQuads(placed, atlasGlyphs, *layout);
    // Read after the glyphs are resolved, since adding them can change the version; an earlier
    // value would make the cached layout look outdated at once.
    layout->atlasVersion = state.atlas->Version();
    std::shared_ptr<const TextLayout> result = std::move(layout);
    if (state.key.size() <= kMaxCachedText) {
        state.layouts.Insert(state.key, result);
    }
    return result;
}

}  // namespace orv::engine
