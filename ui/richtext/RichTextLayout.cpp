/*
 * Turns parsed rich text into positioned pieces and lines. LayOut cuts the elements into candidate
 * pieces and gives them direction levels paragraph by paragraph; LayOutParagraph measures, wraps
 * and orders them, and a last pass aligns the lines. The overload that takes markup parses it
 * first and caches short blocks, which StillValid checks before reuse. Runs are views into the
 * document's text or the shaped strings, so both must outlive the layout. The scratch members are
 * shared by all calls, so one layouter can't run two layouts at once.
 */
#include "ui/richtext/RichTextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "engine/text/Bidi.h"

namespace orv::ui {

namespace {

// Absorbs rounding in summed widths, so a line that just fits isn't wrapped: at a limit of 100,
// 100.005 still fits and 100.02 doesn't.
constexpr float kWidthSlack = 0.01f;

// The direction a piece asks for. None is neutral and settled from its neighbours in
// ResolveLevels; Number stands apart because digits read left to right even inside right-to-left
// text.
enum class Strong { None, Left, Right, Number };

// One code point of UTF-8 at text[i] (U+FFFD for a bad byte); advances i.
char32_t Next(std::string_view text, std::size_t& i) {
    // Read without a check, so callers must keep i below the text's size.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Counts the continuation bytes from the lead byte's top bits: 110 gives 1, 1110 gives 2 and
    // 11110 gives 3. A stray continuation byte gives 0 and is bad, as is a sequence cut off by the
    // end of the text.
    const std::size_t extra = (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : 0;
    if (extra == 0 || i + extra >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits, and each further byte adds six: E4 BD A0 gives
    // 4, then 0x13D, then 0x4F60.
    char32_t c = b0 & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skips only the lead byte, so a good character right after a broken one is still
            // read.
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return c;
}

bool IsRightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF);
}

bool IsNumber(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9);
}

bool IsNeutral(char32_t c) {
    return c < 0x41 || (c >= 0x5B && c <= 0x60) || (c >= 0x7B && c <= 0xBF) ||
           (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || c == 0xFFFC ||
           c == 0xFFFD || (c >= 0xFE30 && c <= 0xFE4F);
}

Strong Classify(char32_t c) {
    // Numbers must be tested first: ASCII digits also lie below 0x41, which is neutral, and the
    // Arabic digits lie inside the right-to-left block.
    if (IsNumber(c)) {
        return Strong::Number;
    }
    if (IsRightToLeft(c)) {
        // Arabic marks and punctuation inside the block still read right to left.
        return Strong::Right;
    }
    return IsNeutral(c) ? Strong::None : Strong::Left;
}

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters that lines may break between without a space, including kana and full-width forms.
// The range also holds the blank 0x3000, so LayOut has to test for blanks first.
bool IsIdeograph(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool HasArabic(std::string_view text) {
    // U+0600..U+08FF start with the lead bytes 0xD8..0xDF and 0xE0 0xA0..0xA3.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looking at single bytes is enough, because UTF-8 continuation bytes are 0x80 to 0xBF and
        // can't pass for these lead bytes.
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b >= 0xD8 && b <= 0xDF) ||
            (b == 0xE0 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xA0 &&
             static_cast<unsigned char>(text[i + 1]) <= 0xA3)) {
            return true;
        }
    }
    return false;
}

// The first strong direction of a piece's runs (numbers when it has digits
// but no letters).
Strong PieceStrong(std::span<const engine::TextRun> runs) {
    Strong found = Strong::None;
    for (const engine::TextRun& run : runs) {
        for (std::size_t i = 0; i < run.text.size();) {
            const Strong s = Classify(Next(run.text, i));
            // The first letter decides, so a word that mixes scripts gets one direction as a
            // whole. A digit is only remembered, since a letter may still follow.
            if (s == Strong::Left || s == Strong::Right) {
                return s;
            }
            if (s == Strong::Number) {
                found = Strong::Number;
            }
        }
    }
    return found;
}

// Neutral runs (spaces, punctuation, images) take the direction around them
// when both sides agree, else the paragraph's; numbers count as right to
// left for that, and sit left to right at a level above it.
void ResolveLevels(std::vector<RichTextPiece>& pieces, std::span<const Strong> strong,
                   std::size_t first, std::size_t last, int base) {
    // Odd levels read right to left. Left-to-right text is level 0 in a left-to-right paragraph
    // but 2 in a right-to-left one, where it must lie above the surrounding 1 to keep its own
    // order.
    auto levelOf = [base](Strong s) {
        if (s == Strong::Right) {
            return 1;
        }
        return base == 1 ? 2 : 0;
    };
    auto asNeighbour = [base](Strong s) { return s == Strong::Number ? Strong::Right : s; };
    // The paragraph's two ends act as neighbours that have the paragraph's own direction.
    const Strong edge = base == 1 ? Strong::Right : Strong::Left;
    Strong before = edge;
    for (std::size_t i = first; i < last;) {
        if (strong[i] != Strong::None) {
            pieces[i].level = levelOf(strong[i]);
            // A number counts as Right beside neutrals in a right-to-left paragraph and as Left in
            // a left-to-right one.
            before =
                base == 1 || strong[i] != Strong::Number ? asNeighbour(strong[i]) : Strong::Left;
            ++i;
            continue;
        }
        // Takes the whole stretch of neutrals, so that all of them get the same level.
        std::size_t end = i;
        while (end < last && strong[end] == Strong::None) {
            ++end;
        }
        Strong after = edge;
        if (end < last) {
            after = base == 1 || strong[end] != Strong::Number ? asNeighbour(strong[end])
                                                               : Strong::Left;
        }
        // In a left-to-right paragraph a space between two Hebrew words gets level 1 and the words
        // are ordered as one stretch; between a Hebrew and a Latin word it gets 0.
        const int level = before == after ? levelOf(before) : base;
        for (; i < end; ++i) {
            pieces[i].level = level;
        }
    }
}

template <class T>
void AppendRaw(std::string& key, const T& value) {
    // Copies the value's bytes. Use it only for plain values without padding, since equal settings
    // must give equal keys.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

engine::Font* ResolveFont(const RichTextLayouter::FontResolver& fonts, const RichTextStyle& style,
                          const RichTextLayoutSettings& settings) {
    // The result can still be null when the settings have no font either; such text is later given
    // no width.
    engine::Font* font = fonts ? fonts(style) : nullptr;
    return font ? font : settings.font;
}

engine::Vector2 SizeImage(const RichTextLayouter::ImageSizer& images,
                          const RichTextElement& element, std::size_t index) {
    return images ? images(element, static_cast<int>(index)) : engine::Vector2(1, 1);
}

engine::TextAlignment Mirrored(engine::TextAlignment alignment) {
    switch (alignment) {
        case engine::TextAlignment::Left:
            return engine::TextAlignment::Right;
        case engine::TextAlignment::Right:
            return engine::TextAlignment::Left;
        default:
            return alignment;
    }
}

}  // namespace

std::string RichTextLayout::PieceText(const RichTextPiece& piece) const {
    std::string text;
    // A word can span several elements that differ only in colour, so its text is joined from its
    // runs.
    for (int k = 0; k < piece.runCount; ++k) {
        text.append(runs[static_cast<std::size_t>(piece.runStart + k)].text);
    }
    return text;
}

void RichTextLayouter::Layout(const RichTextDocument& document,
                              const RichTextLayoutSettings& settings, const FontResolver& fonts,
                              const ImageSizer& images, RichTextLayout& out) {
    // The layout made by the previous call may view these strings, so its runs are no longer valid
    // after this.
    _shaped.clear();
    LayOut(document, settings, fonts, images, out, _shaped);
}

std::shared_ptr<const RichTextBlock> RichTextLayouter::Layout(
    std::string_view markup, const RichTextLayoutSettings& settings, const FontResolver& fonts,
    const ImageSizer& images) {
    // The shaper isn't part of the key, so a change to it has to empty the cache.
    if (!(shaper == _cachedShaper)) {
        _blocks.Clear();
        _cachedShaper = shaper;
    }
    // The settings go in first as bytes of fixed size and the markup last, so the fields can't run
    // into each other and need no separators.
    _key.clear();
    AppendRaw(_key, settings.font ? settings.font->GetInstanceID() : 0LL);
    AppendRaw(_key, settings.fontSize);
    AppendRaw(_key, settings.maxWidth);
    AppendRaw(_key, settings.alignment);
    AppendRaw(_key, settings.rightToLeft);
    AppendRaw(_key, settings.lineSpacing);
    AppendRaw(_key, settings.shapeArabic);
    _key.append(markup);
    // Longer markup is laid out afresh at each call, so that it doesn't fill the cache.
    const bool cacheable = markup.size() <= kMaxCachedMarkup;
    if (cacheable) {
        // A matching key isn't enough: font atlases, fallbacks, resolver answers and image sizes
        // can change while the key stays the same.
        if (auto* hit = _blocks.Find(_key); hit && StillValid(**hit, settings, fonts, images)) {
            return *hit;
        }
    }

    // Filled in place: the layout's runs view the block's own strings.
    auto block = std::make_shared<RichTextBlock>();
    block->document = ParseRichText(markup);
    LayOut(block->document, settings, fonts, images, block->layout, block->shaped);
    // Copied while the scratch lists still describe this block; StillValid compares against them
    // by element index.
    block->elementFonts = _elementFonts;
    block->imageSizes = _imageSizes;
    // Records each font once, and skips null. This comes after LayOut, so an atlas change made by
    // the layout itself doesn't make the new block look stale.
    auto use = [&](engine::Font* font) {
        if (!font || std::any_of(block->fonts.begin(), block->fonts.end(),
                                 [font](const auto& u) { return u.id == font->GetInstanceID(); })) {
            return;
        }
        RichTextBlock::FontUse& u = block->fonts.emplace_back();
        u.font = font;
        u.id = font->GetInstanceID();
        u.atlasVersion = font->AtlasVersion();
        for (const engine::Ref<engine::Font>& fallback : font->Fallbacks()) {
            u.fallbacks.push_back(fallback ? fallback->GetInstanceID() : 0);
        }
    };
    use(settings.font);
    for (engine::Font* font : _elementFonts) {
        use(font);
    }
    std::shared_ptr<const RichTextBlock> result = std::move(block);
    if (cacheable) {
        _blocks.Insert(_key, result);
    }
    return result;
}

bool RichTextLayouter::StillValid(const RichTextBlock& block,
                                  const RichTextLayoutSettings& settings, const FontResolver& fonts,
                                  const ImageSizer& images) const {
    for (const RichTextBlock::FontUse& u : block.fonts) {
        const engine::Font* font = u.font.Get();
        // Fails when the font is gone, is another one or has a newer atlas than the block was laid
        // out with.
        if (!font || font->GetInstanceID() != u.id || font->AtlasVersion() != u.atlasVersion) {
            return false;
        }
        const auto& fallbacks = font->Fallbacks();
        if (fallbacks.size() != u.fallbacks.size()) {
            return false;
        }
        // Compared place by place, so a list with the same fallbacks in another order also counts
        // as changed.
        for (std::size_t k = 0; k < fallbacks.size(); ++k) {
            const engine::Font* fallback = fallbacks[k].Get();
            if ((fallback ? fallback->GetInstanceID() : 0) != u.fallbacks[k]) {
                return false;
            }
        }
    }
    // Asks the resolver and the sizer again, since their answers may differ now: an image that
    // measured 1 x 1 without its atlas gets its real size once the atlas is there.
    const auto& elements = block.document.elements;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const RichTextElement& element = elements[i];
        if (element.kind == RichTextElement::Kind::Text) {
            if (ResolveFont(fonts, element.style, settings) != block.elementFonts[i]) {
                return false;
            }
        } else if (element.kind == RichTextElement::Kind::Image) {
            if (SizeImage(images, element, i) != block.imageSizes[i]) {
                return false;
            }
        }
    }
    return true;
}

void RichTextLayouter::LayOut(const RichTextDocument& document,
                              const RichTextLayoutSettings& settings, const FontResolver& fonts,
                              const ImageSizer& images, RichTextLayout& out,
                              std::deque<std::string>& shaped) {
    out.pieces.clear();
    out.lines.clear();
    out.runs.clear();
    out.size = {};
    _candidates.clear();
    const auto& elements = document.elements;
    // These three lists run parallel to the elements, one entry each; entries that don't apply to
    // an element's kind stay empty.
    _elementText.assign(elements.size(), {});
    _elementFonts.assign(elements.size(), nullptr);
    _imageSizes.assign(elements.size(), {});
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].kind != RichTextElement::Kind::Text) {
            continue;
        }
        _elementText[i] = elements[i].text;
        if (settings.shapeArabic && HasArabic(elements[i].text)) {
            // The view stays valid because a deque doesn't move its strings when more are added at
            // the end, as a growing vector could.
            _elementText[i] = shaped.emplace_back(shaper.Shape(elements[i].text));
        }
    }

    // Cut the text into words, spaces, ideographs and images; a word whose
    // style changes only in colour stays one piece (its letters still join).
    std::vector<std::size_t> paragraphEnds;
    bool open = false;  // the last candidate is a word that may go on
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const RichTextElement& element = elements[i];
        if (element.kind == RichTextElement::Kind::LineBreak) {
            open = false;
            // Each entry is one past a paragraph's last candidate. Two breaks in a row give the
            // same index twice, and so an empty paragraph with a line of its own.
            paragraphEnds.push_back(_candidates.size());
            continue;
        }
        if (element.kind == RichTextElement::Kind::Image) {
            open = false;
            RichTextPiece image;
            image.kind = RichTextPiece::Kind::Image;
            image.element = static_cast<int>(i);
            const engine::Vector2 size = SizeImage(images, element, i);
            _imageSizes[i] = size;
            image.rect = {0, 0, size.x, size.y};
            _candidates.push_back(image);
            continue;
        }
        engine::Font* font = ResolveFont(fonts, element.style, settings);
        _elementFonts[i] = font;
        const int size = element.style.size > 0 ? element.style.size : settings.fontSize;
        const std::string_view text = _elementText[i];
        // Colour is left out on purpose, so a word can change colour inside; the link is included,
        // so a piece belongs to one link at most.
        auto sameStyle = [&](const RichTextPiece& piece) {
            const RichTextStyle& style = elements[static_cast<std::size_t>(piece.element)].style;
            return piece.font == font && piece.fontSize == size &&
                   piece.bold == element.style.bold && style.link == element.style.link;
        };
        auto start = [&](bool space) {
            RichTextPiece piece;
            piece.element = static_cast<int>(i);
            piece.runStart = static_cast<int>(out.runs.size());
            piece.font = font;
            piece.fontSize = size;
            piece.bold = element.style.bold;
            piece.space = space;
            _candidates.push_back(piece);
        };
        auto addRun = [&](std::size_t from, std::size_t to) {
            RichTextPiece& piece = _candidates.back();
            // The tag is the distance from the piece's first element: a word that runs over
            // elements 3 and 4 has runs tagged 0 and 1, which lead back to each part's style.
            out.runs.push_back({text.substr(from, to - from), static_cast<int>(i) - piece.element});
            ++piece.runCount;
        };
        for (std::size_t j = 0; j < text.size();) {
            std::size_t next = j;
            const char32_t c = Next(text, next);
            if (c == U'\n') {
                open = false;
                paragraphEnds.push_back(_candidates.size());
                j = next;
                continue;
            }
            // Dropped without ending anything, so CR LF makes one break and not two.
            if (c == U'\r') {
                j = next;
                continue;
            }
            if (IsBlank(c)) {
                open = false;
                std::size_t end = next;
                while (end < text.size()) {
                    std::size_t k = end;
                    if (!IsBlank(Next(text, k))) {
                        break;
                    }
                    end = k;
                }
                start(true);
                addRun(j, end);
                j = end;
                continue;
            }
            if (IsIdeograph(c)) {
                // Each ideograph is a piece by itself, so a line can break on either side of it.
                open = false;
                start(false);
                addRun(j, next);
                j = next;
                continue;
            }
            std::size_t end = next;
            // A hyphen ends its piece, so "well-known" becomes "well-" and "known" and a line can
            // break between them.
            bool breaksAfter = c == U'-';
            while (end < text.size() && !breaksAfter) {
                std::size_t k = end;
                const char32_t d = Next(text, k);
                if (IsBlank(d) || IsIdeograph(d) || d == U'\n' || d == U'\r') {
                    break;
                }
                end = k;
                breaksAfter = d == U'-';
            }
            // Continues the word left open by the previous element when the style matches. Since
            // open is set only after a word was pushed, back() isn't read on an empty list.
            if (!(open && sameStyle(_candidates.back()))) {
                start(false);
            }
            addRun(j, end);
            // A word running to the element's end may go on in the next one.
            open = !breaksAfter && end == text.size();
            j = end;
        }
    }
    // The last paragraph has no break after it and is closed here, so an empty document still has
    // one paragraph.
    paragraphEnds.push_back(_candidates.size());

    std::vector<Strong> strong(_candidates.size(), Strong::None);
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        const RichTextPiece& piece = _candidates[i];
        // Images keep None and so take their direction from the text around them.
        if (piece.kind == RichTextPiece::Kind::Text) {
            strong[i] = PieceStrong(std::span<const engine::TextRun>(
                out.runs.data() + piece.runStart, static_cast<std::size_t>(piece.runCount)));
        }
    }
    float top = 0;
    float widest = 0;
    std::size_t first = 0;
    for (std::size_t end : paragraphEnds) {
        int base = 0;
        if (settings.rightToLeft) {
            base = 1;
        } else {
            // The first letter sets the direction; digits and neutrals are passed over, so "12"
            // followed by Hebrew is right to left. Without any letter the paragraph stays left to
            // right.
            for (std::size_t i = first; i < end; ++i) {
                if (strong[i] == Strong::Left || strong[i] == Strong::Right) {
                    base = strong[i] == Strong::Right ? 1 : 0;
                    break;
                }
            }
        }
        ResolveLevels(_candidates, strong, first, end, base);
        LayOutParagraph(settings, first, end, base == 1, out, top, widest);
        first = end;
    }
    // Each line added its spacing after itself, so the last one is taken off: three lines of 20
    // with spacing 5 come to 75 - 5 = 70.
    if (!out.lines.empty()) {
        top -= settings.lineSpacing;
    }
    // Without a width limit the widest line forms the box, and the shorter lines are aligned
    // against it.
    const float box = settings.maxWidth > 0 ? settings.maxWidth : widest;
    const engine::TextAlignment alignment =
        settings.rightToLeft ? Mirrored(settings.alignment) : settings.alignment;
    for (RichTextLine& line : out.lines) {
        // Alignment has to wait for this pass, since the box may depend on the widest line of all
        // paragraphs. Until now each rect's x counted from the start of its own line.
        line.left = engine::AlignedLineLeft(alignment, line.rightToLeft, box, line.width);
        for (int k = 0; k < line.pieceCount; ++k) {
            out.pieces[static_cast<std::size_t>(line.firstPiece + k)].rect.x += line.left;
        }
    }
    out.size = {widest, std::max(0.0f, top)};
}

void RichTextLayouter::LayOutParagraph(const RichTextLayoutSettings& settings, std::size_t first,
                                       std::size_t last, bool rightToLeft, RichTextLayout& out,
                                       float& top, float& widest) {
    const float maxWidth = settings.maxWidth;
    auto runsOf = [&out](const RichTextPiece& piece) {
        return std::span<const engine::TextRun>(out.runs.data() + piece.runStart,
                                                static_cast<std::size_t>(piece.runCount));
    };
    auto textSettings = [](const RichTextPiece& piece, float width) {
        engine::TextSettings ts;
        ts.size = piece.fontSize;
        ts.maxWidth = width;
        ts.direction = (piece.level & 1) ? engine::TextDirection::RightToLeft
                                         : engine::TextDirection::LeftToRight;
        return ts;
    };

    std::size_t lineStart = out.pieces.size();
    float x = 0;
    // Tells whether the open line holds a word or an image yet; spaces don't count.
    bool hasContent = false;
    // Tells whether the open line began through a wrap, not at the paragraph's start.
    bool wrapped = false;
    // Ends the open line: sums up its heights, places its pieces from left to right and moves top
    // down for the next one. It works on the pieces added since lineStart, so a piece must be
    // pushed only after the line before it was closed.
    auto closeLine = [&](bool byWrap) {
        RichTextLine line;
        line.firstPiece = static_cast<int>(lineStart);
        line.pieceCount = static_cast<int>(out.pieces.size() - lineStart);
        line.rightToLeft = rightToLeft;
        line.top = top;
        // Spaces a wrapped line ends with take no room.
        for (std::size_t k = out.pieces.size(); byWrap && k > lineStart && out.pieces[k - 1].space;
             --k) {
            out.pieces[k - 1].rect.width = 0;
        }
        float ascent = 0;
        float descent = 0;
        float lineHeight = 0;
        _levels.clear();
        for (std::size_t k = lineStart; k < out.pieces.size(); ++k) {
            const RichTextPiece& piece = out.pieces[k];
            _levels.push_back(static_cast<std::uint8_t>(piece.level));
            // An image stands on the baseline, so it adds to the ascent and not to the descent.
            if (piece.kind == RichTextPiece::Kind::Image) {
                ascent = std::max(ascent, piece.rect.height);
            } else if (piece.font) {
                ascent = std::max(ascent, piece.font->Ascent(piece.fontSize));
                descent = std::max(descent, piece.font->Descent(piece.fontSize));
                lineHeight = std::max(lineHeight, piece.font->LineHeight(piece.fontSize));
            }
        }
        // An empty line has no piece to measure, so it takes its height from the default font.
        if (line.pieceCount == 0 && settings.font) {
            ascent = settings.font->Ascent(settings.fontSize);
            descent = settings.font->Descent(settings.fontSize);
            lineHeight = settings.font->LineHeight(settings.fontSize);
        }
        // A tall image can outgrow the font's line height: with line height 20, descent 4 and an
        // image of 30, the line is 34 high.
        line.height = std::max(lineHeight, ascent + descent);
        line.baseline = top + ascent;
        // Pieces stay stored in reading order and only their x follows the visual order: levels 0,
        // 1, 1, 0 are placed as pieces 0, 2, 1, 3.
        engine::text::VisualOrder(_levels, _order);
        float pen = 0;
        for (int index : _order) {
            RichTextPiece& piece = out.pieces[lineStart + static_cast<std::size_t>(index)];
            piece.rect.x = pen;
            piece.baseline = line.baseline;
            piece.line = static_cast<int>(out.lines.size());
            if (piece.kind == RichTextPiece::Kind::Image) {
                piece.rect.y = line.baseline - piece.rect.height;
            } else {
                const float a = piece.font ? piece.font->Ascent(piece.fontSize) : 0;
                const float d = piece.font ? piece.font->Descent(piece.fontSize) : 0;
                piece.rect.y = line.baseline - a;
                piece.rect.height = a + d;
            }
            pen += piece.rect.width;
        }
        line.width = pen;
        widest = std::max(widest, pen);
        out.lines.push_back(line);
        top += line.height + settings.lineSpacing;
        // The next line starts behind the pieces just placed; how this one ended decides whether
        // leading spaces are shown there.
        lineStart = out.pieces.size();
        x = 0;
        hasContent = false;
        wrapped = byWrap;
    };

    for (std::size_t i = first; i < last; ++i) {
        RichTextPiece piece = _candidates[i];
        if (piece.kind == RichTextPiece::Kind::Text) {
            if (piece.font) {
                // Laid out with width 0 first; the width of its first line is what gets compared
                // with the limit below.
                piece.layout = piece.font->Layout(runsOf(piece), textSettings(piece, 0));
                piece.rect.width = piece.layout->lines.empty() ? 0 : piece.layout->lines[0].width;
            } else {
                piece.rect.width = 0;
            }
        }
        if (piece.space) {
            // Spaces at the start of a wrapped line are not shown.
            if (hasContent || !wrapped) {
                out.pieces.push_back(piece);
                x += piece.rect.width;
            }
            // Spaces don't cause a wrap themselves. They may run past the edge, and closeLine
            // takes their width away if the line then wraps.
            continue;
        }
        const float width = piece.rect.width;
        // At a limit of 100, a piece of 40 after 70 comes to 110 and moves to the next line.
        // Without content on the line there is no wrap, so a piece too wide for the box doesn't
        // leave an empty line above it.
        if (maxWidth > 0 && hasContent && x + width > maxWidth + kWidthSlack) {
            closeLine(true);
        }
        if (maxWidth > 0 && width > maxWidth + kWidthSlack &&
            piece.kind == RichTextPiece::Kind::Text && piece.font) {
            // A word wider than the line breaks between its characters.
            auto wrappedLayout = piece.font->Layout(runsOf(piece), textSettings(piece, maxWidth));
            // The parts share one layout, and layoutLine tells each which of its lines to show. A
            // line is closed before every part but the first, so the last part's line stays open
            // for the next word.
            for (std::size_t k = 0; k < wrappedLayout->lines.size(); ++k) {
                if (k > 0) {
                    closeLine(true);
                }
                RichTextPiece part = piece;
                part.layout = wrappedLayout;
                part.layoutLine = static_cast<int>(k);
                part.rect.width = wrappedLayout->lines[k].width;
                out.pieces.push_back(part);
                x += part.rect.width;
                hasContent = true;
            }
            continue;
        }
        out.pieces.push_back(piece);
        x += width;
        hasContent = true;
    }
    // Runs even when nothing was placed, so each paragraph gives at least one line. It isn't a
    // wrap, so spaces at the paragraph's end keep their width.
    closeLine(false);
}

}  // namespace orv::ui
