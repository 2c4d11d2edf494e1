#pragma once
// Components that, when they start (before their first frame), bind their
// widget to a resource asynchronously through the asset binding helpers,
// optionally with the loading indicator. Their fields come from the scenes
// and templates that hold them:
//   AsyncUISprite  "Url", "SpriteName", "UiSprite" (a reference), "ShowLoading"
//   AsyncUITexture "Url", "UiTexture" (a reference), "ShowLoading"
// Main thread only.

#include <string>

#include "engine/scene/Behaviour.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"

namespace orv {

class AsyncUISprite : public engine::Behaviour {
    ORV_TYPE(AsyncUISprite, engine::Behaviour)
public:
    std::string Url;
    std::string SpriteName;
    engine::Ref<toolkit::UISprite> UiSprite;
    bool ShowLoading = false;

    void Execute() {}
    // Declares both components' template fields; once.
    static void DeclareFields();

protected:
    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

class AsyncUITexture : public engine::Behaviour {
    ORV_TYPE(AsyncUITexture, engine::Behaviour)
public:
    std::string Url;
    engine::Ref<toolkit::UITexture> UiTexture;
    bool ShowLoading = false;

    void Execute() {}

protected:
    void Start() override;
    void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace orv
