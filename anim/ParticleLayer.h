#pragma once
// Places a particle effect among UI widgets: either its materials take the
// render queue of a target widget's draw call (just in front of or behind
// it), or its renderers' sorting orders follow the panel's. Inside a
// clipping scroll view its particle materials become the toolkit's clipping
// variants fed with the panel's clip rectangle. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/scene/Behaviour.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIWidget.h"

namespace orv::engine {
class Material;
class Renderer;
class SceneObject;
class SpriteRenderer;
class Texture2D;
}  // namespace orv::engine

namespace orv::toolkit {
class UIPanel;
class UIWidget;
}  // namespace orv::toolkit

namespace orv {

class ParticleLayer final : public engine::Behaviour {
    ORV_TYPE(ParticleLayer, engine::Behaviour)
public:
    static constexpr const char* kRegistryName = "ParticleLayer";
    enum class RenderType { NONE = 0, FRONT = 1, BACK = 2 };

    ParticleLayer() = default;
    ParticleLayer(const ParticleLayer& other);
    ~ParticleLayer() override;

    RenderType mType = RenderType::NONE;
    bool useRenderQueue = true;
    std::vector<engine::Ref<engine::Renderer>> mRenderers;
    int mDepth = 0;
    bool useSharedMatrl = false;
    bool checkVisible = false;
    int mLastQueue = 0;
    int mOrder = 0;
    engine::Ref<engine::SceneObject> root;
    bool baseOnWindow = false;
    int mMaxOrder = -99999;
    int mMinOrder = 99999;
    int mBaseOrder = 0;
    bool mCilpOpen = true;
    engine::Ref<toolkit::UIPanel> panel;
    std::vector<engine::Ref<engine::Renderer>> mParticleRenders;
    engine::Vector4 last_clipArea;
    bool needClip = false;
    bool mRebuildMat = false;

    void AddToPanel();
    void RemoveFromPanel();
    void UpdateUISort(int force);
    bool checkNeedUpdate();
    engine::Material* GetRendererMaterial(engine::Renderer* renderer);
    void UpdateSortingOrder();
    void SetSortingOrder(int baseOrder);
    void Print(const std::string&) {}

    int depth() const { return mDepth; }
    void SetDepth(int value);
    int sortingOrder() const { return mOrder; }
    void SetSortingOrderProperty(int value);
    toolkit::UIWidget* target() const { return mTarget.Get(); }
    void SetTarget(toolkit::UIWidget* widget);
    RenderType type() const { return mType; }
    void SetType(RenderType value) { mType = value; }

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void RebuildClipMaterials();

    engine::Ref<toolkit::UIWidget> mTarget;
    std::vector<std::shared_ptr<engine::Material>> _clipMaterials;
    std::shared_ptr<engine::Texture2D> _placeholder;
};

// Keeps its object's sprite renderer hidden until its panel is live.
class SPRenderModify final : public engine::Behaviour {
    ORV_TYPE(SPRenderModify, engine::Behaviour)
public:
    engine::Ref<engine::SpriteRenderer> sp;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace orv
