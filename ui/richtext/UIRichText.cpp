/*
 * Turns marked-up text and its settings into child objects and keeps them in step. Setters store a
 * value and mark the host dirty; LateUpdate or Refresh then runs Rebuild, which has the layouter
 * produce _block and lets Draw replace the objects held in _drawn. A new text or atlas also clears
 * _parsed, so images are made afresh before layout asks for their sizes. A link click comes back
 * as a message to the host's own object and ends in onLinkClick. Enabled hosts are listed in
 * Hosts, through which one static call reaches them.
 */
#include "ui/richtext/UIRichText.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/Shader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/Pivot.h"
#include "toolkit/UIBoxCollider.h"
#include "toolkit/UIButton.h"
#include "toolkit/UITools.h"
#include "ui/richtext/RichTextGlyphs.h"
#include "ui/richtext/RichTextLink.h"

namespace orv::ui {

namespace {

// The live hosts, for the resource module's reset.
std::vector<UIRichText*>& Hosts() {
    // Holds raw pointers that own nothing, so a host has to take itself out before its memory
    // goes; OnDestroy and the destructor both do this.
    static std::vector<UIRichText*> hosts;
    return hosts;
}

// One object's worth of glyphs: plain text of one font, or one link on one
// line.
struct GlyphBatch {
    engine::Font* font = nullptr;
    int link = -1;  // the element whose link it is, or -1
    int line = -1;
    // Grown only for links, where it becomes the click area; plain text leaves it unset.
    engine::Rect bounds;  // y down
    bool hasBounds = false;
    std::vector<engine::DrawVertex> vertices;

    void Include(const engine::Rect& rect) {
        // The first rectangle is taken as it is. Joining it with the default one could stretch the
        // bounds to the origin: pieces spanning x 40 to 60 and 60 to 90 must give 40 to 90, not 0
        // to 90.
        if (!hasBounds) {
            bounds = rect;
            hasBounds = true;
            return;
        }
        bounds = engine::Rect::MinMaxRect(
            std::min(bounds.xMin(), rect.xMin()), std::min(bounds.yMin(), rect.yMin()),
            std::max(bounds.xMax(), rect.xMax()), std::max(bounds.yMax(), rect.yMax()));
    }
};

}  // namespace

// Copies settings only. The block, images and drawn objects stay with the source, and _dirty and
// _parsed keep their initial values, so the copy lays itself out on its first update. Listeners of
// onLinkClick are not carried over.
UIRichText::UIRichText(const UIRichText& other)
    : Behaviour(other),
      linkHoverColor(other.linkHoverColor),
      linkPressedFactor(other.linkPressedFactor),
      linkFunctionName(other.linkFunctionName),
      _text(other._text),
      _font(other._font),
      _faces(other._faces),
      _atlases(other._atlases),
      _fontSize(other._fontSize),
      _maxWidth(other._maxWidth),
      _alignment(other._alignment),
      _rightToLeft(other._rightToLeft),
      _lineSpacing(other._lineSpacing),
      _depth(other._depth) {
    // Only the shaping settings are taken; the copy's layouter starts without the source's
    // laid-out blocks.
    _layouter.shaper = other._layouter.shaper;
}

UIRichText::~UIRichText() {
    auto& hosts = Hosts();
    // Does nothing when OnDestroy has already removed the host.
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

void UIRichText::OnEnable() {
    auto& hosts = Hosts();
    // A host can be enabled more than once and stays listed while disabled, so it is added only if
    // absent.
    if (std::find(hosts.begin(), hosts.end(), this) == hosts.end()) {
        hosts.push_back(this);
    }
    SetLateUpdateWanted(true);
}

void UIRichText::MarkDirty() {
    _dirty = true;
}

void UIRichText::SetText(std::string markup) {
    if (markup == _text) {
        return;
    }
    _text = std::move(markup);
    // Images belong to element positions of the old text, so Rebuild has to drop them before it
    // lays out the new one.
    _parsed = false;
    MarkDirty();
}

void UIRichText::SetFont(engine::Font* font) {
    if (font == _font.Get()) {
        return;
    }
    _font = font;
    MarkDirty();
}

// Marks the host dirty even when the same font is set again, unlike SetFont, which returns early.
void UIRichText::SetFaceFont(const std::string& face, engine::Font* font) {
    if (font) {
        _faces[face] = font;
    } else {
        _faces.erase(face);
    }
    MarkDirty();
}

void UIRichText::SetFontSize(int size) {
    // Clamped before the comparison, so repeating an out-of-range size does not cause another
    // layout.
    size = std::clamp(size, engine::Font::kMinSize, engine::Font::kMaxSize);
    if (size == _fontSize) {
        return;
    }
    _fontSize = size;
    MarkDirty();
}

void UIRichText::SetMaxWidth(int width) {
    // A negative width becomes 0, which means no wrapping.
    width = std::max(0, width);
    if (width == _maxWidth) {
        return;
    }
    _maxWidth = width;
    MarkDirty();
}

void UIRichText::SetAlignment(toolkit::TextAlign alignment) {
    if (alignment == _alignment) {
        return;
    }
    _alignment = alignment;
    MarkDirty();
}

void UIRichText::SetRightToLeft(bool on) {
    if (on == _rightToLeft) {
        return;
    }
    _rightToLeft = on;
    MarkDirty();
}

void UIRichText::SetLineSpacing(float spacing) {
    if (spacing == _lineSpacing) {
        return;
    }
    _lineSpacing = spacing;
    MarkDirty();
}

void UIRichText::SetDepth(int depth) {
    if (depth == _depth) {
        return;
    }
    _depth = depth;
    MarkDirty();
}

// A null atlas removes the name. The map is read by the lookup in ImageFor, which runs when an
// image is made and not on each draw.
void UIRichText::RegisterAtlas(const std::string& name, toolkit::UIAtlas* atlas) {
    if (atlas) {
        _atlases[name] = atlas;
    } else {
        _atlases.erase(name);
    }
    // Images made before keep what they found; a new layout asks again.
    _parsed = false;
    MarkDirty();
}

void UIRichText::RegisterImage(const std::string& atlasName, const std::string& spriteName,
                               engine::Texture2D* texture) {
    if (!texture) {
        return;
    }
    toolkit::UIAtlas* atlas = nullptr;
    // The atlas is reused only while it still shows this very texture, so several sprite names can
    // share it. A different texture gets a new atlas, which takes over the name and starts with
    // only the new sprite.
    if (auto it = _atlases.find(atlasName);
        it != _atlases.end() && it->second && it->second->texture() == texture) {
        atlas = it->second.Get();
    } else {
        auto material =
            std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent Colored"));
        material->SetMainTexture(texture);
        atlas = GetSceneObject()->AddComponent<toolkit::UIAtlas>();
        atlas->SetSpriteMaterial(material.get());
        // The atlas is handed a plain pointer, so the host keeps the material alive here.
        _imageMaterials.push_back(std::move(material));
    }
    std::vector<toolkit::UISpriteData> sprites = atlas->spriteList();
    // An older sprite of the same name goes first, so registering a name twice replaces it instead
    // of leaving two entries.
    sprites.erase(std::remove_if(sprites.begin(), sprites.end(),
                                 [&](const auto& s) { return s.name == spriteName; }),
                  sprites.end());
    // The sprite covers the whole texture, from 0, 0 to its full width and height.
    sprites.push_back({spriteName, 0, 0, texture->Width(), texture->Height()});
    atlas->SetSpriteList(std::move(sprites));
    RegisterAtlas(atlasName, atlas);
}

UIRichText* UIRichText::Create(engine::SceneObject* parent, int maxWidth) {
    engine::SceneObject* go = toolkit::UITools::AddChild(parent);
    go->SetName("RichText");
    auto* host = go->AddComponent<UIRichText>();
    auto* font = engine::Resources::Load<engine::Font>("DefaultRes/font");
    auto* arabic = engine::Resources::Load<engine::Font>("DefaultRes/font_arabic");
    // Fallbacks are set only on a font that has none, so a list set up elsewhere, or by an earlier
    // call, is kept.
    if (font && arabic && font->Fallbacks().empty()) {
        font->SetFallbacks({arabic});
    }
    // Without the main font the Arabic one takes its place; if neither loads, the host has no font
    // until SetFont is called.
    host->SetFont(font ? font : arabic);
    host->SetFontSize(20);
    host->SetMaxWidth(maxWidth);
    return host;
}

engine::Font* UIRichText::FontFor(const RichTextStyle& style) const {
    if (!style.font.empty()) {
        // An unknown face, or one whose font is gone, falls through to the host's font.
        if (auto it = _faces.find(style.font); it != _faces.end() && it->second) {
            return it->second.Get();
        }
    }
    return _font.Get();
}

engine::Font* UIRichText::ClockFont() const {
    if (auto it = _faces.find("code"); it != _faces.end() && it->second) {
        return it->second.Get();
    }
    return _font.Get();
}

void UIRichText::ReleaseDeviceResources() {
    // Release leaves the host list alone, which keeps this loop valid; it must not add or remove
    // hosts.
    for (UIRichText* host : Hosts()) {
        host->Release();
    }
}

// Leaves _block in place, so document(), layout() and size() still answer with the last layout
// while images() is empty until the next Rebuild.
void UIRichText::Release() {
    ClearDrawn();
    _images.clear();
    _parsed = false;
    MarkDirty();
}

void UIRichText::OnDestroy() {
    Release();
    auto& hosts = Hosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
}

bool UIRichText::OnMessage(std::string_view method, const std::string& argument) {
    // Only the message named by linkFunctionName is taken; for another name false tells the sender
    // it was not handled here.
    if (method != linkFunctionName) {
        return false;
    }
    onLinkClick.Raise(argument);
    return true;
}

bool UIRichText::AtlasesChanged() const {
    return std::any_of(_atlasVersions.begin(), _atlasVersions.end(), [](const auto& entry) {
        // A font that has since been destroyed counts as unchanged, as there is no version left to
        // compare.
        const engine::Font* font = entry.first.Get();
        return font && font->AtlasVersion() != entry.second;
    });
}

void UIRichText::LateUpdate() {
    // The rebuild comes before the clocks because it replaces the labels in _clocks; the new ones
    // then get their time in the same frame.
    if (_dirty || AtlasesChanged()) {
        Rebuild();
    }
    if (!_clocks.empty()) {
        // Read once, so the clocks of one host show the same text.
        const std::string now = RichTextImage::ClockTextNow();
        for (const auto& clock : _clocks) {
            if (toolkit::UILabel* label = clock.Get()) {
                label->SetText(now);
            }
        }
    }
}

void UIRichText::Refresh() {
    Rebuild();
}

const RichTextDocument& UIRichText::document() const {
    // Returned until the first Rebuild, so callers need no null check. Afterwards the reference
    // points into _block and should not be held across a rebuild.
    static const RichTextDocument empty;
    return _block ? _block->document : empty;
}

const RichTextLayout& UIRichText::layout() const {
    static const RichTextLayout empty;
    return _block ? _block->layout : empty;
}

RichTextImage* UIRichText::ImageFor(const RichTextElement& element, std::size_t index) {
    // Layout asks for images by element index while the element count is not yet known here, so
    // the list grows as needed. Growing moves only the owning pointers; image addresses handed out
    // earlier stay valid.
    if (index >= _images.size()) {
        _images.resize(index + 1);
    }
    if (!_images[index]) {
        const RichTextImage::AtlasLookup lookup = [this](const std::string& name) {
            auto it = _atlases.find(name);
            return it == _atlases.end() ? nullptr : it->second.Get();
        };
        _images[index] = std::make_unique<RichTextImage>(element.text, element.fps, lookup);
    }
    return _images[index].get();
}

void UIRichText::Rebuild() {
    if (!_parsed) {
        // Has to happen before Layout, whose size callback makes the images through ImageFor.
        // Cleared later, the new images would be lost before Draw could use them.
        _images.clear();
        _parsed = true;
    }
    RichTextLayoutSettings settings;
    settings.font = _font.Get();
    settings.fontSize = _fontSize;
    settings.maxWidth = static_cast<float>(_maxWidth);
    settings.alignment = toolkit::ToTextAlignment(_alignment);
    settings.rightToLeft = _rightToLeft;
    settings.lineSpacing = _lineSpacing;
    _block = _layouter.Layout(
        _text, settings, [this](const RichTextStyle& style) { return FontFor(style); },
        [this](const RichTextElement& element, int index) {
            const RichTextImage* image = ImageFor(element, static_cast<std::size_t>(index));
            // Each side falls back on its own, without keeping proportions: width 40 and no height
            // on a 64 by 64 image gives 40 by 64.
            const int width = element.width > 0 ? element.width : image->Width();
            const int height = element.height > 0 ? element.height : image->Height();
            return engine::Vector2(static_cast<float>(width), static_cast<float>(height));
        });
    // One slot per element, as images() promises.
    _images.resize(_block->document.elements.size());
    // Needs both _block and the resized _images, since it looks images up by element index without
    // a range check.
    Draw();
    _dirty = false;
}

void UIRichText::ClearDrawn() {
    for (const auto& ref : _drawn) {
        // The reference is empty if the object was already destroyed by other means, for example
        // along with its parent.
        if (engine::SceneObject* go = ref.Get()) {
            go->SetActive(false);
            engine::Object::Destroy(go);
        }
    }
    _drawn.clear();
    _clocks.clear();
}

void UIRichText::Draw() {
    ClearDrawn();
    engine::SceneObject* self = GetSceneObject();
    std::vector<GlyphBatch> batches;
    auto batchFor = [&](engine::Font* font, int link, int line) -> GlyphBatch& {
        for (GlyphBatch& batch : batches) {
            // Plain text ignores the line, so one font's text over the whole block shares an
            // object. A link is split by line, because a single box around a wrapped link would
            // also cover text beside it.
            if (batch.font == font && batch.link == link && (link < 0 || batch.line == line)) {
                return batch;
            }
        }
        // Adding a batch may move the others, so a returned reference is good only until the next
        // call; the loop below uses each within one piece.
        GlyphBatch& batch = batches.emplace_back();
        batch.font = font;
        batch.link = link;
        batch.line = line;
        return batch;
    };
    // Filled again below with just the fonts this drawing uses, so a font no longer shown cannot
    // trigger a rebuild.
    _atlasVersions.clear();
    const RichTextLayout& laidOut = _block->layout;
    const auto& elements = _block->document.elements;
    for (std::size_t p = 0; p < laidOut.pieces.size(); ++p) {
        const RichTextPiece& piece = laidOut.pieces[p];
        const RichTextElement& element = elements[static_cast<std::size_t>(piece.element)];
        if (piece.kind == RichTextPiece::Kind::Image) {
            RichTextImage* image = _images[static_cast<std::size_t>(piece.element)].get();
            if (!image) {
                continue;
            }
            const std::string id = "image" + std::to_string(piece.element);
            if (engine::SceneObject* go =
                    image->Draw(id, piece.rect, element.style.color, element.style.link,
                                GetTransform(), ClockFont())) {
                if (auto* widget = go->GetComponent<toolkit::UIWidget>()) {
                    // Images sit one level above text and links, which use _depth + 1.
                    widget->SetDepth(_depth + 2);
                }
                // An image object that carries a label is treated as a running clock and renewed
                // in LateUpdate.
                if (auto* label = go->GetComponent<toolkit::UILabel>()) {
                    _clocks.emplace_back(label);
                }
                _drawn.emplace_back(go);
            }
            continue;
        }
        if (!piece.font || !piece.layout || piece.layout->lines.empty()) {
            continue;
        }
        const bool isLink = !element.style.link.empty();
        // Links on one line share an object when they are the same link.
        int linkKey = -1;
        if (isLink) {
            // Starts as the piece's own element and switches to an earlier batch's element if that
            // has the same target on this line. With elements 3 and 4 linking alike, both use key
            // 3 on one line, while a piece of 4 on the next line uses 4.
            linkKey = piece.element;
            for (const GlyphBatch& batch : batches) {
                if (batch.link >= 0 && batch.line == piece.line &&
                    elements[static_cast<std::size_t>(batch.link)].style.link ==
                        element.style.link) {
                    linkKey = batch.link;
                }
            }
        }
        GlyphBatch& batch = batchFor(piece.font, linkKey, piece.line);
        if (isLink) {
            batch.Include(piece.rect);
        }
        const engine::TextLine& line =
            piece.layout->lines[static_cast<std::size_t>(piece.layoutLine)];
        const float dx = piece.rect.x - line.left;
        // Glyph quads have y up and the piece's baseline has y down, hence the negation. With a
        // line baseline of -12 and a piece baseline of 30 the shift is -18, which puts the glyph
        // baseline at -30.
        const float dy = -piece.baseline - line.baseline;
        // The offset is at least one pixel and grows with size: 20 gives 1, 48 gives 2.
        const float bold = piece.bold ? std::max(1.0f, std::round(piece.fontSize / 24.0f)) : 0;
        for (int g = 0; g < line.glyphCount; ++g) {
            const engine::GlyphQuad& quad =
                piece.layout->glyphs[static_cast<std::size_t>(line.firstGlyph + g)];
            // Link glyphs stay white because the widget's colour tints them; that is what lets the
            // button recolour the whole link.
            engine::Color32 color{255, 255, 255, 255};
            if (!isLink) {
                // A piece can span several elements, and the slot counts on from its first: slot 2
                // of a piece at element 4 takes the colour of element 6. The index is held to the
                // last element.
                const auto slotElement =
                    static_cast<std::size_t>(piece.element + std::max(0, quad.colorSlot));
                color = elements[std::min(slotElement, elements.size() - 1)].style.color;
            }
            engine::Rect rect = quad.rect;
            rect.x += dx;
            rect.y += dy;
            RichTextGlyphs::AppendQuad(batch.vertices, rect, quad.uv, color);
            if (bold > 0) {
                // No bold face: the glyph again, a little to the right.
                rect.x += bold;
                RichTextGlyphs::AppendQuad(batch.vertices, rect, quad.uv, color);
            }
        }
    }

    const auto blockWidth = static_cast<int>(std::ceil(laidOut.size.x));
    const auto blockHeight = static_cast<int>(std::ceil(laidOut.size.y));
    for (GlyphBatch& batch : batches) {
        engine::SceneObject* go = toolkit::UITools::AddChild(self);
        go->SetName(batch.link >= 0 ? "link" : "text");
        auto* glyphs = go->AddComponent<RichTextGlyphs>();
        glyphs->SetPivot(toolkit::Pivot::TopLeft);
        // Each text object takes the size of the whole block, as its glyphs are placed relative to
        // the block's top left.
        glyphs->SetDimensions(blockWidth, blockHeight);
        glyphs->SetDepth(_depth + 1);
        if (batch.link >= 0) {
            const RichTextStyle& style = elements[static_cast<std::size_t>(batch.link)].style;
            glyphs->SetColor(style.color);
            auto* collider = go->AddComponent<toolkit::UIBoxCollider>();
            const engine::Vector2 centre = batch.bounds.center();
            // The bounds have y down and the collider y up, so a centre of 50, 30 becomes 50, -30.
            collider->center = {centre.x, -centre.y};
            collider->size = batch.bounds.size();
            go->AddComponent<RichTextLink>()->linkText = style.link;
            auto* button = go->AddComponent<toolkit::UIButton>();
            const engine::Color base = style.color;
            button->tweenTarget = glyphs;
            // Hover and pressed colours are copied here; changing linkHoverColor or
            // linkPressedFactor later shows only after another rebuild.
            button->hover = linkHoverColor;
            button->pressed = {base.r * linkPressedFactor, base.g * linkPressedFactor,
                               base.b * linkPressedFactor, base.a};
            button->duration = 0;
            engine::Ref<engine::SceneObject> target(self);
            // Holds a checked reference and its own copies of the message and link, so the handler
            // depends neither on the host still existing nor on the block it was drawn from.
            button->onClick.Add([target, message = linkFunctionName, link = style.link] {
                if (engine::SceneObject* to = target.Get()) {
                    to->SendMessage(message, link);
                }
            });
        }
        glyphs->SetGlyphs(batch.font, std::move(batch.vertices));
        _drawn.emplace_back(go);
        // One entry per font is enough, though a font may serve several link batches besides the
        // plain text.
        const bool known = std::any_of(_atlasVersions.begin(), _atlasVersions.end(),
                                       [&](const auto& e) { return e.first.Get() == batch.font; });
        if (!known) {
            _atlasVersions.emplace_back(batch.font, batch.font->AtlasVersion());
        }
    }
}

}  // namespace orv::ui
