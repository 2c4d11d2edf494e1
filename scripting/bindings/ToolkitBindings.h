/*
 * Declares the bind functions that BindToolkit calls, each of which adds its part to the registry
 * it is given. The includes bring in the engine types, value conversions and Lua references for
 * the binding files that use this header. Adding a class takes a declaration here and a call in
 * BindToolkit.
 */
#pragma once
// The toolkit's classes for the scripts, one binding file per class.

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Font.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/Registry.h"

namespace orv {

// The order of these declarations has no effect on registration. BindEventList, for instance,
// stands twelfth here but is called first in BindToolkit, and that is the order to maintain.
void BindUIWidget(bind::Registry& registry);
void BindUISprite(bind::Registry& registry);
void BindUILabel(bind::Registry& registry);
void BindUITexture(bind::Registry& registry);
void BindUIPanel(bind::Registry& registry);
void BindUIRoot(bind::Registry& registry);
void BindUIAtlas(bind::Registry& registry);
void BindUIButton(bind::Registry& registry);
void BindUIProgressBar(bind::Registry& registry);
void BindUISlider(bind::Registry& registry);
void BindUICamera(bind::Registry& registry);
void BindEventList(bind::Registry& registry);
void BindUIScrollView(bind::Registry& registry);
void BindUIInput(bind::Registry& registry);
void BindUITweener(bind::Registry& registry);
void BindTweenPosition(bind::Registry& registry);
void BindTweenScale(bind::Registry& registry);
void BindTweenAlpha(bind::Registry& registry);
void BindUISpriteAnimation(bind::Registry& registry);
void BindUIBoxCollider(bind::Registry& registry);
void BindUIPlaySound(bind::Registry& registry);
void BindUITools(bind::Registry& registry);

}  // namespace orv
