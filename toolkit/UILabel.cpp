/*
 * Turns marked-up text into vertices. OnFill parses the text into runs with colour slots, has the
 * font lay them out, resizes the widget where the overflow mode asks for it, then builds geometry
 * with the final slot colours. printedSize takes the same parse and layout path, so a measured
 * size agrees with what is drawn. The setters store a value and mark the widget as changed, while
 * the font's atlas version tells NeedsRefill when drawn glyphs may be stale.
 */
#include "toolkit/UILabel.h"

#include <cmath>

#include "engine/text/TextGeometry.h"
#include "toolkit/LabelMarkup.h"

namespace orv::toolkit {
namespace {

// Weighs the channels by brightness and keeps alpha: pure red (1, 0, 0, 1) becomes (0.299, 0.299,
// 0.299, 1).
engine::Color Grey(const engine::Color& c) {
    const float l = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
    return {l, l, l, c.a};
}

}  // namespace

engine::TextAlignment ToTextAlignment(TextAlign alignment) {
    switch (alignment) {
        case TextAlign::Center:
            return engine::TextAlignment::Center;
        case TextAlign::Right:
            return engine::TextAlignment::Right;
        case TextAlign::Left:
            return engine::TextAlignment::Left;
        default:
            return engine::TextAlignment::Natural;
    }
}

void UILabel::SetFont(engine::Font* font) {
    _font = font;
    MarkAsChanged();
}

void UILabel::SetFontSize(int size) {
    if (size != _fontSize) {
        _fontSize = size;
        MarkAsChanged();
    }
}

void UILabel::SetText(std::string text) {
    // Equal text is dropped here, so a caller may set the same string each frame without marking
    // the label as changed.
    if (text != _text) {
        _text = std::move(text);
        MarkAsChanged();
    }
}

void UILabel::SetAlignment(TextAlign alignment) {
    _alignment = alignment;
    MarkAsChanged();
}

void UILabel::SetOverflowMethod(Overflow overflow) {
    _overflow = overflow;
    MarkAsChanged();
}

void UILabel::SetSupportEncoding(bool on) {
    _encoding = on;
    MarkAsChanged();
}

void UILabel::SetSpacingY(float spacing) {
    _spacingY = spacing;
    MarkAsChanged();
}

void UILabel::SetGrey(bool grey) {
    if (grey != _grey) {
        _grey = grey;
        MarkAsChanged();
    }
}

std::string UILabel::processedText() const {
    return _encoding ? StripMarkup(_text) : _text;
}

engine::Font* UILabel::ResolvedFont() const {
    return _font.Get();
}

engine::Texture* UILabel::mainTexture() const {
    const engine::Font* font = ResolvedFont();
    return font ? font->AtlasTexture() : nullptr;
}

// OnFill notes the atlas version its layout used; a different one now means the vertices may point
// at old glyph places.
bool UILabel::NeedsRefill() {
    const engine::Font* font = ResolvedFont();
    return font && font->AtlasVersion() != _atlasVersion;
}

engine::Vector2 UILabel::printedSize() const {
    engine::Font* font = ResolvedFont();
    // Laid out now, so that a size read right after a change is that text's;
    // the font keeps the layout for the next fill.
    return font ? LayOut(*font, ParseMarkup(_text, FinalColor(), _encoding))->size
                : engine::Vector2();
}

std::shared_ptr<const engine::TextLayout> UILabel::LayOut(engine::Font& font,
                                                          const ParsedMarkup& parsed) const {
    // The runs are views into parsed.text, so parsed must outlive the Layout call. They carry slot
    // numbers instead of colours, which lets OnFill turn the text grey without touching the
    // layout.
    std::vector<engine::TextRun> runs;
    runs.reserve(parsed.runs.size());
    for (const MarkupRun& run : parsed.runs) {
        runs.push_back(
            {std::string_view(parsed.text).substr(run.start, run.length), run.colorSlot});
    }
    engine::TextSettings settings;
    settings.size = _fontSize;
    settings.alignment = ToTextAlignment(_alignment);
    settings.lineSpacing = _spacingY;
    settings.maxWidth = _overflow == Overflow::ResizeFreely ? 0.0f : static_cast<float>(width());
    return font.Layout(runs, settings);
}

void UILabel::OnFill(std::vector<engine::DrawVertex>& out) {
    engine::Font* font = ResolvedFont();
    if (!font) {
        return;
    }
    ParsedMarkup parsed = ParseMarkup(_text, FinalColor(), _encoding);
    auto layout = LayOut(*font, parsed);
    _atlasVersion = layout->atlasVersion;
    // Sizes round up so that the text fits: 100.2 pixels gives 101. This comes before LocalRect is
    // read below, as the origin depends on the new size.
    if (_overflow == Overflow::ResizeFreely) {
        SetSizeWhileFilling(static_cast<int>(std::ceil(layout->size.x)),
                            static_cast<int>(std::ceil(layout->size.y)));
    } else if (_overflow == Overflow::ResizeHeight) {
        SetSizeWhileFilling(width(), static_cast<int>(std::ceil(layout->size.y)));
    }
    std::vector<engine::Color32> colors;
    colors.reserve(parsed.slotColors.size());
    // Keeps the slot order, since the runs refer to their colours by slot number.
    for (const engine::Color& color : parsed.slotColors) {
        colors.push_back(_grey ? Grey(color) : color);
    }
    auto geometry = engine::BuildTextGeometry(*layout, colors);
    // Layout pixels have the block's top left at the origin.
    const engine::Rect rect = LocalRect();
    const engine::Vector3 origin(rect.xMin(), rect.yMax(), 0);
    out.reserve(out.size() + geometry->vertices.size());
    for (engine::DrawVertex vertex : geometry->vertices) {
        vertex.position = vertex.position + origin;
        out.push_back(vertex);
    }
}

}  // namespace orv::toolkit
