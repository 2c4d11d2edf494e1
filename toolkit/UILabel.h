#pragma once
// A text widget drawn with the engine's text layer: the text (with the
// toolkit's colour codes, see LabelMarkup.h) is laid out by its font at
// fontSize pixels, wrapped to the widget's width and aligned in it, from the
// rectangle's top left. Grey rendering turns every colour to its luminance.
// Overflow: clamp keeps the size; resize-freely takes the text's size
// without wrapping; resize-height wraps and takes the text's height.

#include <memory>
#include <string>

#include "engine/text/Font.h"
#include "toolkit/LabelMarkup.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

// Natural aligns each paragraph to its own start side (right for a
// right-to-left one).
enum class TextAlign { Natural = 0, Left = 1, Center = 2, Right = 3 };
enum class Overflow { ShrinkContent = 0, ClampContent = 1, ResizeFreely = 2, ResizeHeight = 3 };

// The text layer's alignment for a toolkit alignment.
engine::TextAlignment ToTextAlignment(TextAlign alignment);

class UILabel : public UIWidget {
    ORV_TYPE(UILabel, UIWidget)
public:
    engine::Font* font() const { return _font.Get(); }
    void SetFont(engine::Font* font);
    // Without a font the label draws nothing.
    int fontSize() const { return _fontSize; }
    void SetFontSize(int size);
    const std::string& text() const { return _text; }
    void SetText(std::string text);
    TextAlign alignment() const { return _alignment; }
    void SetAlignment(TextAlign alignment);
    Overflow overflowMethod() const { return _overflow; }
    void SetOverflowMethod(Overflow overflow);
    bool supportEncoding() const { return _encoding; }
    void SetSupportEncoding(bool on);
    float spacingY() const { return _spacingY; }
    void SetSpacingY(float spacing);
    bool isGrey() const { return _grey; }
    void SetGrey(bool grey);

    // The text without colour codes.
    std::string processedText() const;
    // The size of the text laid out as it stands (zero without a font).
    engine::Vector2 printedSize() const;

    engine::Texture* mainTexture() const override;

protected:
    void OnFill(std::vector<engine::DrawVertex>& out) override;
    bool NeedsRefill() override;

private:
    engine::Font* ResolvedFont() const;
    std::shared_ptr<const engine::TextLayout> LayOut(engine::Font& font,
                                                     const ParsedMarkup& parsed) const;

    engine::Ref<engine::Font> _font;
    int _fontSize = 16;
    std::string _text;
    TextAlign _alignment = TextAlign::Natural;
    Overflow _overflow = Overflow::ClampContent;
    bool _encoding = true;
    float _spacingY = 0;
    bool _grey = false;
    int _atlasVersion = -1;
};

}  // namespace orv::toolkit
