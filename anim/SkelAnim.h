#pragma once
// The scripts' flat interface over a skeleton animation component on the
// same object: build from resource paths, play once, n times or looping,
// count completions, forward keyframe events, fade, swap slot images for UI
// textures (deferred until they have loaded), and sort and clip among UI
// widgets through the panel system's per-frame pass. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Behaviour.h"
#include "skeleton/SkeletonAnimation.h"

namespace orv::engine {
class Material;
class MeshRenderer;
class Texture;
class SceneObject;
}  // namespace orv::engine

namespace orv::toolkit {
class UIPanel;
class UITexture;
class UIWidget;
}  // namespace orv::toolkit

namespace orv {

using CompleteDelegate = std::function<void()>;
using SkelEventDelegate = std::function<void(const skeleton::KeyframeEvent&)>;

class SkelAnim final : public engine::Behaviour {
    ORV_TYPE(SkelAnim, engine::Behaviour)
public:
    // The panel system's registry that calls setQueue() every frame.
    static constexpr const char* kRegistryName = "SkelAnim";

    SkelAnim() = default;
    SkelAnim(const SkelAnim& other);
    ~SkelAnim() override;

    engine::Ref<skeleton::SkeletonAnimation> a;
    engine::Ref<skeleton::SkeletonRenderSeparator> b;
    std::string effName;
    int count = 0;
    int needtimes = 0;
    bool inpanel = false;
    int targetDelta = 0;
    engine::Ref<engine::MeshRenderer> c;
    engine::Ref<toolkit::UIPanel> targetPanel;
    engine::Vector4 fillColor{1, 1, 1, 1};
    engine::Vector3 oldPosition{0, 0, 0};
    engine::Vector4 m_clipArea{0, 0, 0, 0};
    float fillPhase = 0.0f;
    float m_alpha = 1.0f;
    float m_clipRadius = 0.0f;
    engine::Vector4 m_clipCenter{0, 1000, 0, 0};
    bool isReset_scroller_m_clipArea = true;
    engine::Ref<engine::SceneObject> scrollerContent;
    engine::Ref<engine::SceneObject> scrollerItemContent;
    engine::Vector4 scrollerClip_BorderItemNum_Border;
    engine::Vector2 scrollerClip_scrollerContent_TopToDown;
    float scrollerClip_firstCount_y = 0.0f;
    std::map<std::string, engine::Ref<toolkit::UITexture>> waitChangeUITextures;

    // Playback (track 0 unless named; times 1 plays once, anything else loops).
    void play(const std::string& name, int times);
    void playAtTime(const std::string& name, int times, float trackTime);
    void pauseAtFrame(const std::string& name, int frame);
    void playOnTrack(int track, const std::string& name, int times);
    void stop();
    void pause();
    void resume();
    void setReverse();
    void setToSetupPose();
    void updateFirstFrame();
    float timeScale();
    void SetTimeScale(float value);

    void addListener(const std::string& eventName, CompleteDelegate callback);
    void addEvent(SkelEventDelegate callback);
    void setAlpha(float value);
    float ToAlpha() const { return m_alpha; }
    void SetToAlpha(float value) { setAlpha(value); }

    // Builds from "PATH.atlas", "PATH_Material" and "PATH.skel".
    void BuildSkeletonDataAsset(const std::string& skeletonPath);
    void initialize();

    // Empty on success; otherwise the error the scripts receive.
    std::string changeAttachment(const std::string& slotName, toolkit::UITexture* texture);
    void changeRegionAttachmentPosition(const std::string& name, const engine::Vector3& offset,
                                        const engine::Vector3& scale);
    void setMaterial(engine::Material* material);
    // Copies of the skeleton's page materials; they live as long as this component.
    std::vector<engine::Material*> getCloneMaterials();

    skeleton::AnimationStateData* getSkeletonAnimation();
    const skeleton::BoneData* getBone(const std::string& boneName);
    const skeleton::SlotData* getSlot(const std::string& slotName);
    const skeleton::EventData* findEvent(const std::string& eventName);
    // 0 for an unknown name.
    float getAnimationTime(const std::string& name);
    bool hasAnimationName(const std::string& name);

    toolkit::UIWidget* RenderTarget() const;
    void SetRenderTarget(toolkit::UIWidget* widget);
    toolkit::UIPanel* RenderPanel() const;
    void SetRenderPanel(toolkit::UIPanel* panel);
    void setQueue();
    void setClip(const engine::Vector4& center, float raidus);
    void clearClip();
    void setClipAreaWithScroller(engine::SceneObject* scrollerObj,
                                 engine::SceneObject* scrollerItemObj, float firstCount_y,
                                 const engine::Vector4& borderItemNum,
                                 const engine::Vector2& topDown);
    void setSeparatorDuration(int num);
    // The clip rectangle for "_ClipRange0": recomputed only once the object moved.
    engine::Vector4 ClipArea(toolkit::UIPanel& panel);

    // Accepted and without effect (kept for the scripts).
    void switchAttachment(const std::string&, const std::string&, const std::string&) {}
    void hideSlots(const std::string&) {}
    void setSlot(const std::string&, const std::string&) {}
    void reset() {}
    void setPanelVector(toolkit::UIPanel*) {}
    void setMaterialNum() { FindA(); }
    void clearTracksEvent() { FindA(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    skeleton::SkeletonAnimation* FindA();
    void FindB();
    void FindC();
    skeleton::AnimationState* State();
    void Register();
    void ApplyPendingSwaps();
    engine::Material* MaterialFor(engine::Texture* texture);

    engine::Ref<toolkit::UIPanel> m_panel;
    engine::Ref<toolkit::UIWidget> m_target;
    bool _clipAreaComputed = false;
    std::vector<std::shared_ptr<engine::Material>> _ownedMaterials;
    // The material copies BuildSkeletonDataAsset took from the resource
    // cache; destroyed with the component.
    std::vector<engine::Ref<engine::Material>> _instanceMaterials;
};

}  // namespace orv
