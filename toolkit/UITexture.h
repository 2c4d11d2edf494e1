#pragma once
// A widget showing a whole texture (or the part of it that uvRect names,
// in texture coordinates from the bottom left).

#include "engine/math/Rect.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

class UITexture : public UIWidget {
    ORV_TYPE(UITexture, UIWidget)
public:
    engine::Texture* mainTexture() const override { return _texture.Get(); }
    void SetMainTexture(engine::Texture* texture);
    const engine::Rect& uvRect() const { return _uvRect; }
    void SetUVRect(const engine::Rect& rect);
    // The widget takes the texture's size.
    void MakePixelPerfect();

protected:
    void OnFill(std::vector<engine::DrawVertex>& out) override;

private:
    engine::Ref<engine::Texture> _texture;
    engine::Rect _uvRect{0, 0, 1, 1};
};

}  // namespace orv::toolkit
