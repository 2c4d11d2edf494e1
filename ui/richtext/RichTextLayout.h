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

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/text/Font.h"
#include "ui/richtext/RichTextMarkup.h"
#include "ui/text/ArabicShaper.h"

namespace orv::ui {

struct RichTextLayoutSettings {
    // The font of text without a known face; without one text takes no room.
    engine::Font* font = nullptr;
    int fontSize = 16;
    // Lines wrap at this width; 0 or less does not wrap.
    float maxWidth = 0;
    engine::TextAlignment alignment = engine::TextAlignment::Left;
    // Paragraphs run right to left and the alignment is mirrored; otherwise
    // each paragraph takes its direction from its first letter.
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

class RichTextLayouter {
public:
    // The font for a run's face (null: the settings' font).
    using FontResolver = std::function<engine::Font*(const RichTextStyle& style)>;
    // An image element's size in pixels.
    using ImageSizer = std::function<engine::Vector2(const RichTextElement& image, int index)>;

    ArabicShaper shaper;

    void Layout(const RichTextDocument& document, const RichTextLayoutSettings& settings,
                const FontResolver& fonts, const ImageSizer& images, RichTextLayout& out);

private:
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
};

}  // namespace orv::ui
