#pragma once
// The rich-text host: lays out its markup (see RichTextMarkup.h) with the
// engine's text layer and draws it under its own object, the root of the
// laid-out text, whose origin is the block's top left. Text is drawn by one
// glyph widget per font; each image element is a RichTextImage drawn as a
// child; each link (text or image) is clickable: hovering and pressing
// change its colour, and a click sends `linkFunctionName` with the link
// text to this object, which raises onLinkClick.
//
// The layout is redone after the frame's updates when something changed
// (text, fonts, sizes) or a font's glyph atlas started over; the layouter
// hands back a block it laid out before when nothing it depends on changed. Its images
// hold their atlases' loaders until the text changes, the host goes away or
// ReleaseDeviceResources runs (the resource module's reset). The running
// clock's text is renewed every frame. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/text/Font.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UILabel.h"
#include "ui/richtext/RichTextImage.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextMarkup.h"

namespace orv::ui {

class RichTextGlyphs;

class UIRichText : public engine::Behaviour {
    ORV_TYPE(UIRichText, engine::Behaviour)
public:
    static constexpr float kDefaultPressedFactor = 0.7f;
    static constexpr const char* kDefaultLinkFunction = "OnRichTextLink";
    static engine::Color DefaultHoverColor() { return {1.0f, 0.8f, 0.3f, 1.0f}; }

    UIRichText() = default;
    UIRichText(const UIRichText& other);
    ~UIRichText() override;

    const std::string& text() const { return _text; }
    void SetText(std::string markup);
    // The font of text without a known face, and of the clock without a
    // "code" face.
    engine::Font* font() const { return _font.Get(); }
    void SetFont(engine::Font* font);
    // A face that <font face="..."> names (null removes it).
    void SetFaceFont(const std::string& face, engine::Font* font);
    int fontSize() const { return _fontSize; }
    void SetFontSize(int size);
    // Wrap width in pixels; 0 does not wrap.
    int maxWidth() const { return _maxWidth; }
    void SetMaxWidth(int width);
    toolkit::TextAlign alignment() const { return _alignment; }
    void SetAlignment(toolkit::TextAlign alignment);
    // Paragraphs run right to left and the layout is mirrored; images are
    // flipped when Arabic text handling is on.
    bool rightToLeft() const { return _rightToLeft; }
    void SetRightToLeft(bool on);
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing);
    int depth() const { return _depth; }
    void SetDepth(int depth);
    // Arabic letters shaped into presentation forms (the game's settings).
    ArabicShaper& shaper() { return _layouter.shaper; }

    // Atlases the images may name without loading them (chat emoji the game
    // holds); others come from "Atlases/<name>/<name>".
    void RegisterAtlas(const std::string& name, toolkit::UIAtlas* atlas);
    // A whole texture as the sprite "<atlasName>/<spriteName>" of an atlas
    // the host keeps (one texture per atlas: another one replaces it).
    void RegisterImage(const std::string& atlasName, const std::string& spriteName,
                       engine::Texture2D* texture);

    // A new host on a child of `parent` (its block's top left at the
    // child's origin) with the built-in font ("DefaultRes/font", Arabic from
    // "DefaultRes/font_arabic"), 20 pixels, wrapping at maxWidth.
    static UIRichText* Create(engine::SceneObject* parent, int maxWidth = 0);

    engine::Color linkHoverColor = DefaultHoverColor();
    // A pressed link's colour: its own with red, green and blue multiplied.
    float linkPressedFactor = kDefaultPressedFactor;
    std::string linkFunctionName = kDefaultLinkFunction;
    // A link was clicked (its text).
    orv::Event<void(const std::string& link)> onLinkClick;

    // Lays out and draws now (otherwise after the frame's updates).
    void Refresh();
    const RichTextDocument& document() const;
    const RichTextLayout& layout() const;
    engine::Vector2 size() const { return layout().size; }
    const std::vector<std::unique_ptr<RichTextImage>>& images() const { return _images; }
    // Why part of the markup was shown as text or left out, or empty.
    const std::string& markupError() const { return document().error; }

    // Every live host drops its drawn objects and images (giving their
    // loaders back) and lays out again when next needed.
    static void ReleaseDeviceResources();

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    bool OnMessage(std::string_view method, const std::string& argument) override;

private:
    void MarkDirty();
    void Release();
    void ClearDrawn();
    void Rebuild();
    // The image of an image element, made when first asked for.
    RichTextImage* ImageFor(const RichTextElement& element, std::size_t index);
    void Draw();
    engine::Font* FontFor(const RichTextStyle& style) const;
    engine::Font* ClockFont() const;
    bool AtlasesChanged() const;

    std::string _text;
    engine::Ref<engine::Font> _font;
    std::map<std::string, engine::Ref<engine::Font>, std::less<>> _faces;
    std::map<std::string, engine::Ref<toolkit::UIAtlas>, std::less<>> _atlases;
    // The materials of the atlases RegisterImage made.
    std::vector<std::shared_ptr<engine::Material>> _imageMaterials;
    int _fontSize = 16;
    int _maxWidth = 0;
    toolkit::TextAlign _alignment = toolkit::TextAlign::Natural;
    bool _rightToLeft = false;
    float _lineSpacing = 0;
    int _depth = 0;

    bool _dirty = true;
    // False: the images are made again (new text, other atlases).
    bool _parsed = false;
    // A few blocks: a host laid out again over a text it showed before
    // (after a reset, or re-labelled in a list) finds it.
    RichTextLayouter _layouter{8};
    std::shared_ptr<const RichTextBlock> _block;
    std::vector<std::unique_ptr<RichTextImage>> _images;  // per element, null when not an image
    std::vector<engine::Ref<engine::SceneObject>> _drawn;
    std::vector<engine::Ref<toolkit::UILabel>> _clocks;
    // The atlas versions the glyphs were laid out for.
    std::vector<std::pair<engine::Ref<engine::Font>, int>> _atlasVersions;
};

}  // namespace orv::ui
