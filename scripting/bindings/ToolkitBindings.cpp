/*
 * Registers the toolkit's classes by calling their bind functions one after another on the same
 * registry.
 */
#include "scripting/bindings/ToolkitBindings.h"

#include "scripting/bindings/Bindings.h"

namespace orv {

// Bases before the classes that derive from them.
void BindToolkit(bind::Registry& registry) {
    // A new class goes after the call that registers its base. For example, BindUITweener comes
    // before the position, scale and alpha tweens, and BindUIWidget before the sprite, label and
    // texture.
    BindEventList(registry);
    BindUIWidget(registry);
    BindUISprite(registry);
    BindUILabel(registry);
    BindUITexture(registry);
    BindUIPanel(registry);
    BindUIRoot(registry);
    BindUIAtlas(registry);
    BindUIButton(registry);
    BindUIProgressBar(registry);
    BindUISlider(registry);
    BindUICamera(registry);
    BindUIScrollView(registry);
    BindUIInput(registry);
    BindUITweener(registry);
    BindTweenPosition(registry);
    BindTweenScale(registry);
    BindTweenAlpha(registry);
    BindUISpriteAnimation(registry);
    BindUIBoxCollider(registry);
    BindUIPlaySound(registry);
    BindUITools(registry);
}

}  // namespace orv
