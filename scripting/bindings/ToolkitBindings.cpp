#include "scripting/bindings/ToolkitBindings.h"

#include "scripting/bindings/Bindings.h"

namespace orv {

// Bases before the classes that derive from them.
void BindToolkit(bind::Registry& registry) {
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
}

}  // namespace orv
