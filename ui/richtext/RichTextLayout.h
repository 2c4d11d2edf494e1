#pragma once
// Lays out a parsed rich-text document with the engine's text layer: every
// word is shaped by its font (cached, so chat that repeats words costs
// lookups), images are boxes of their size sitting on the baseline, lines
// wrap between words (a word wider than the line breaks between its
// characters), and each line's pieces are put in bidirectional order, so a
// right-to-left paragraph runs from the right and a Latin run inside it stays
// left to right. Arabic letters are turned into presentation forms first, with
// the game's shaping settings.
//
// Coordinates are pixels from the block's top left with y going down, as the
// image elements' rectangles are given.
//
// Laying out markup keeps whole blocks: the same markup laid out again with
// the same settings, shaper, fonts (and their glyph atlases and fallbacks)
// and image sizes costs a lookup and a few checks, as the text layer's own
// layout cache does for plain labels.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/text/Font.h"
#include "engine/text/LruCache.h"
#include "ui/richtext/RichTextMarkup.h"
#include "ui/text/ArabicShaper.h"

namespace orv::ui {

struct RichTextLayoutSettings {
    // The font of text without a known face; without one text takes no room.
    engine::Font* font = nullptr;
    int fontSize = 16;
    // Lines wrap at this width; 0 or less does not wrap.
    float maxWidth = 0;
    engine::TextAlignment alignment = engine::TextAlignment::Natural;
    // Paragraphs run right to left and the alignment is mirrored; otherwise
    // each paragraph takes its direction from its first letter (and the
    // natural alignment puts it on that side).
    bool rightToLeft = false;
    float lineSpacing = 0;
    // Arabic letters become presentation forms with `shaper`'s settings.
    bool shapeArabic = true;
};

struct RichTextPiece {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    // Image: its element. Text: the element of its first run; run k of the
    // piece has colour slot k and comes from element `element + k`.
    int element = 0;
    // Text: its runs are RichTextLayout::runs[runStart, runStart + runCount).
    int runStart = 0;
    int runCount = 0;
    std::shared_ptr<const engine::TextLayout> layout;
    // The layout's line this piece shows (a long word wraps into several).
    int layoutLine = 0;
    engine::Font* font = nullptr;
    int fontSize = 0;
    bool bold = false;
    // Placed: the box (x, y of its top left, y down) and its baseline (y).
    engine::Rect rect;
    float baseline = 0;
    int line = 0;
    // Bidirectional level (odd: right to left).
    int level = 0;
    bool space = false;
};

struct RichTextLine {
    float top = 0;
    float height = 0;
    float baseline = 0;
    float left = 0;
    float width = 0;
    // Its pieces in logical order.
    int firstPiece = 0;
    int pieceCount = 0;
    bool rightToLeft = false;
};

struct RichTextLayout {
    std::vector<RichTextPiece> pieces;
    std::vector<RichTextLine> lines;
    // Views into the layouter's text; valid until it lays out again.
    std::vector<engine::TextRun> runs;
    // The widest line and the height of all lines.
    engine::Vector2 size;

    // The piece's text (shaped), for tests and tools.
    std::string PieceText(const RichTextPiece& piece) const;
};

// Markup laid out: its document, its layout (whose runs view the block's own
// text) and what it was laid out with.
struct RichTextBlock {
    RichTextDocument document;
    RichTextLayout layout;

    // Arabic text shaped for the layout's runs.
    std::deque<std::string> shaped;
    struct FontUse {
        engine::Ref<engine::Font> font;
        long long id = 0;
        int atlasVersion = 0;
        std::vector<long long> fallbacks;
    };
    // Every font the layout took metrics or glyphs from.
    std::vector<FontUse> fonts;
    // Per element: the font its text resolved to, the size its image had.
    std::vector<engine::Font*> elementFonts;
    std::vector<engine::Vector2> imageSizes;
};

class RichTextLayouter {
public:
    static constexpr std::size_t kDefaultCacheBlocks = 64;
    // Longer markup is laid out every time (the cache stays small).
    static constexpr std::size_t kMaxCachedMarkup = 16 * 1024;

    explicit RichTextLayouter(std::size_t cacheBlocks = kDefaultCacheBlocks)
        : _blocks(cacheBlocks) {}
    // The cache's index views its own keys: moved, never copied.
    RichTextLayouter(const RichTextLayouter&) = delete;
    RichTextLayouter& operator=(const RichTextLayouter&) = delete;
    RichTextLayouter(RichTextLayouter&&) = default;
    RichTextLayouter& operator=(RichTextLayouter&&) = default;

    // The font for a run's face (null: the settings' font).
    using FontResolver = std::function<engine::Font*(const RichTextStyle& style)>;
    // An image element's size in pixels.
    using ImageSizer = std::function<engine::Vector2(const RichTextElement& image, int index)>;

    ArabicShaper shaper;

    // Lays out a parsed document into `out`, whose runs view the document's
    // text and the layouter's (valid until it lays out again). Not cached.
    void Layout(const RichTextDocument& document, const RichTextLayoutSettings& settings,
                const FontResolver& fonts, const ImageSizer& images, RichTextLayout& out);
    // Parses and lays out markup, or hands back the block laid out before
    // when nothing it depends on changed. `fonts` and `images` are asked
    // again for every element to know that.
    std::shared_ptr<const RichTextBlock> Layout(std::string_view markup,
                                                const RichTextLayoutSettings& settings,
                                                const FontResolver& fonts,
                                                const ImageSizer& images);
    std::size_t CachedBlocks() const { return _blocks.Size(); }

private:
    void LayOut(const RichTextDocument& document, const RichTextLayoutSettings& settings,
                const FontResolver& fonts, const ImageSizer& images, RichTextLayout& out,
                std::deque<std::string>& shaped);
    bool StillValid(const RichTextBlock& block, const RichTextLayoutSettings& settings,
                    const FontResolver& fonts, const ImageSizer& images) const;

    // Lays the candidates [first, last) out as lines from `top` down.
    void LayOutParagraph(const RichTextLayoutSettings& settings, std::size_t first,
                         std::size_t last, bool rightToLeft, RichTextLayout& out, float& top,
                         float& widest);

    // Text of shaped elements (element index -> text), kept for the runs.
    std::deque<std::string> _shaped;
    std::vector<std::string_view> _elementText;
    std::vector<RichTextPiece> _candidates;
    std::vector<std::uint8_t> _levels;
    std::vector<int> _order;
    // What the last layout resolved, per element.
    std::vector<engine::Font*> _elementFonts;
    std::vector<engine::Vector2> _imageSizes;

    engine::text::LruCache<std::shared_ptr<const RichTextBlock>> _blocks;
    std::string _key;
    // The shaper settings the cached blocks were made with.
    ArabicShaper _cachedShaper;
};

}  // namespace orv::ui
