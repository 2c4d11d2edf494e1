#pragma once
// A widget showing one sprite of a UI atlas: simple (stretched over the
// rectangle), sliced (nine-slice by the sprite's borders) or filled (a
// part of it by fillAmount, horizontally or vertically), optionally
// flipped. It draws with the atlas's material unless it has its own.

#include <string>

#include "toolkit/UIAtlas.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

enum class SpriteType { Simple = 0, Sliced = 1, Filled = 3 };
enum class Flip { Nothing = 0, Horizontally = 1, Vertically = 2, Both = 3 };
enum class FillDirection { Horizontal = 0, Vertical = 1 };

class UISprite : public UIWidget {
    ORV_TYPE(UISprite, UIWidget)
public:
    UIAtlas* atlas() const { return _atlas.Get(); }
    void SetAtlas(UIAtlas* atlas);
    const std::string& spriteName() const { return _spriteName; }
    void SetSpriteName(std::string name);
    // The current sprite's entry, or null.
    const UISpriteData* GetAtlasSprite() const;

    SpriteType type() const { return _type; }
    void SetType(SpriteType type);
    Flip flip() const { return _flip; }
    void SetFlip(Flip flip);
    FillDirection fillDirection() const { return _fillDirection; }
    void SetFillDirection(FillDirection direction);
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Fills from the right (or top) instead.
    bool invert() const { return _invert; }
    void SetInvert(bool invert);
    // Grey rendering (a filter): the colour of the sprite turned to its luminance.
    bool isGrey() const { return _grey; }
    void SetGrey(bool grey);

    // The widget takes the sprite's size.
    void MakePixelPerfect();

    engine::Texture* mainTexture() const override;
    // Its own material, else the atlas's.
    engine::Material* material() const override;

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    void OnFill(std::vector<engine::DrawVertex>& out) override;
    bool NeedsRefill() override;

private:
    engine::Rect SpriteUV(const UISpriteData& sprite, const engine::Texture& texture) const;

    engine::Ref<UIAtlas> _atlas;
    std::string _spriteName;
    SpriteType _type = SpriteType::Simple;
    Flip _flip = Flip::Nothing;
    FillDirection _fillDirection = FillDirection::Horizontal;
    float _fillAmount = 1.0f;
    bool _invert = false;
    bool _grey = false;
    int _atlasVersion = -1;
};

}  // namespace orv::toolkit
