#pragma once
// The tutorial darkening: a texture of the widget's size, dark everywhere but
// in holes shaped like given textures or atlas sprites at given pixels,
// shown by the texture widget on the same object. Mask pixels count from
// the widget's bottom-left corner, y upwards. Main thread only.

#include <memory>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/scene/Behaviour.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv::ui {

// One hole: its lower-left mask pixel and its shape.
struct MaskInfo {
    int X = 0;
    int Y = 0;
    engine::Ref<engine::Texture2D> mTexture;
    engine::Ref<toolkit::UISprite> mUISprite;
    // Kept with the hole; drawing does not use them.
    float mScaleX = 1;
    float mScaleY = 1;
};

struct AlphaPos {
    int X = 0;
    int Y = 0;
};

class GuideMask : public engine::Behaviour {
    ORV_TYPE(GuideMask, engine::Behaviour)
public:
    std::vector<MaskInfo> masks;
    std::vector<MaskInfo> maskSprites;
    std::vector<AlphaPos> alphaPos;
    engine::Color defaultColor{0, 0, 0, 0.5f};
    engine::Color alphaColor{0, 0, 0, 0};

    // The alpha mask texture InitTexture made (null before).
    engine::Texture2D* mTexture() const { return _mask.get(); }

    void AddMask(int x, int y, toolkit::UISprite* sprite, float scaleX, float scaleY);
    void AddMask(int x, int y, engine::Texture2D* texture, float scaleX, float scaleY);
    void AddMask(const MaskInfo& info) { masks.push_back(info); }
    void ClearMask();
    void SetDefaultColor(float r, float g, float b, float a) { defaultColor = {r, g, b, a}; }

    // A one-channel mask of the widget's size, all darkened, shown on it.
    void InitTexture();
    // Redraws the sprite holes into the mask; touches only the pixels the
    // previous drawing changed and the new holes. Nothing before InitTexture.
    void DrawSpriteMask();
    // Darkens again the pixels the last sprite drawing changed.
    void CleanAlphaPos();
    // Shows a new full-colour texture with the texture holes cut out.
    void DrawMask();

    bool CheckPixel(int x, int y) const;
    bool CheckSinglePixel(const MaskInfo& hole, int x, int y) const;
    bool CheckSpritePixel(int x, int y) const;
    bool CheckSingleSpritePixel(const MaskInfo& hole, int x, int y) const;

protected:
    void OnDestroy() override;

private:
    toolkit::UITexture* Widget() const;

    std::shared_ptr<engine::Texture2D> _mask;
    std::shared_ptr<engine::Texture2D> _drawn;
};

}  // namespace orv::ui
