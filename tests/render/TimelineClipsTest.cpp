// The cut-scene clips played by a director: each acts once, when the
// playhead enters its clip, on the objects below the sequence's root.

#include <memory>

#include "engine/anim/Timeline.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "render/clips/CameraClippingPlanesPlayable.h"
#include "render/clips/DepthOfFieldPlayable.h"
#include "render/clips/MaterialChangePlayable.h"
#include "render/clips/ProcessProfileChangePlayable.h"
#include "render/clips/ShadowDistancePlayable.h"
#include "tests/render/SceneFrame.h"

namespace orv::render {
namespace {

using engine::Camera;
using engine::Material;
using engine::PlayableDirector;
using engine::PostProcessProfile;
using engine::PostProcessVolume;
using engine::SceneObject;
using engine::TimelineAsset;

// Builds a small cut-scene: a root carrying the director, with a camera, its volume and a hero's
// skinned body below it. Tests add clips first and then activate the root, which starts playback.
class TimelineClipsTest : public test::SceneFrame {
protected:
    void SetUp() override {
        SceneFrame::SetUp();
        root = SceneObject::Create("Cutscene");
        // The root stays inactive while the timeline is filled, so the director does not begin
        // before the clips are in place.
        root->SetActive(false);
        SceneObject* cameraObject = SceneObject::Create("Camera");
        cameraObject->GetTransform()->SetParent(root->GetTransform());
        camera = cameraObject->AddComponent<Camera>();
        volume = cameraObject->AddComponent<PostProcessVolume>();
        volume->sharedProfile = std::make_shared<PostProcessProfile>();
        volume->sharedProfile->AddSettings<engine::DepthOfFieldSettings>();
        SceneObject* hero = SceneObject::Create("Hero");
        hero->GetTransform()->SetParent(root->GetTransform());
        SceneObject* body = SceneObject::Create("Body");
        body->GetTransform()->SetParent(hero->GetTransform());
        skin = body->AddComponent<engine::SkinnedMeshRenderer>();
        // Two materials make slot 1 a valid target and slot 3 one that is out of range.
        skin->SetSharedMaterials({Unlit(engine::Color::red), Unlit(engine::Color::green)});
        timeline = std::make_shared<TimelineAsset>();
        director = root->AddComponent<PlayableDirector>();
        director->playableAsset = timeline;
    }

    // Appends a clip and returns its asset for the test to fill in. The timeline holds the asset
    // by shared pointer, so the reference stays valid when later calls make the clip list grow.
    template <class Asset>
    Asset& Clip(double start, double duration = 0.5) {
        auto asset = std::make_shared<Asset>();
        timeline->clips.push_back({start, duration, asset});
        return *asset;
    }

    SceneObject* root = nullptr;
    Camera* camera = nullptr;
    PostProcessVolume* volume = nullptr;
    engine::SkinnedMeshRenderer* skin = nullptr;
    std::shared_ptr<TimelineAsset> timeline;
    PlayableDirector* director = nullptr;
};

// Clip starts are staggered by 0.1 s, two frames apart, so each effect can be checked before the
// next kind of clip begins.
TEST_F(TimelineClipsTest, EachClipKindActsOnceWhenItsClipStarts) {
    auto& clipping = Clip<CameraClippingPlanesPlayableAsset>(0.1);
    clipping.near = 0.5f;
    clipping.far = 50.0f;
    auto& dof = Clip<DepthOfFieldPlayableAsset>(0.2);
    dof.focusDistance = 3.0f;
    dof.aperture = 2.0f;
    dof.focalLength = 85.0f;
    auto& change = Clip<MaterialChangePlayableAsset>(0.3);
    change.templateName = "Hero";
    change.materialIndex = 1;
    Material* blue = Unlit(engine::Color::blue);
    change.mat = blue;
    // Starts together with the valid change but names slot 3 of two. It must neither grow the
    // material list nor disturb the other slots.
    auto& outside = Clip<MaterialChangePlayableAsset>(0.3);
    outside.templateName = "Hero";
    outside.materialIndex = 3;
    outside.mat = blue;
    auto& profileChange = Clip<ProcessProfileChangePlayableAsset>(0.4);
    profileChange.profile = std::make_shared<PostProcessProfile>();
    // A known distance other than 6.5 shows that the last clip has not acted early.
    engine::QualitySettings::shadowDistance = 20.0f;
    Clip<ShadowDistancePlayableAsset>(0.5).shadowDistance = 6.5f;
    // Holding the shared pointer keeps the old profile alive, so the later comparison is against a
    // distinct object.
    const auto oldProfile = volume->sharedProfile;
    root->SetActive(true);

    // 0.05 s frames: the director starts at 0 and advances in the same
    // frame, so the playhead reaches 0.1 in frame 2.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            player.Frame(0.05f);
        }
    };
    // The playhead is at 0.05 here, still short of the first clip.
    frames(1);
    EXPECT_NE(0.5f, camera->nearClipPlane);
    frames(1);
    EXPECT_EQ(0.5f, camera->nearClipPlane);
    EXPECT_EQ(50.0f, camera->farClipPlane);
    // Once: a change made inside the clip stays.
    camera->nearClipPlane = 1.0f;
    // Frame 4 brings the playhead to 0.2. The clipping clip runs from 0.1 to 0.6, so it is still
    // active and would overwrite the 1.0 if it acted in each frame.
    frames(2);
    EXPECT_EQ(1.0f, camera->nearClipPlane);
    const auto* settings = volume->profile().TryGetSettings<engine::DepthOfFieldSettings>();
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(3.0f, settings->focusDistance);
    EXPECT_EQ(2.0f, settings->aperture);
    EXPECT_EQ(85.0f, settings->focalLength);

    // Frame 6, playhead 0.3: both material clips start.
    frames(2);
    ASSERT_EQ(2u, skin->sharedMaterials().size());
    EXPECT_EQ(blue, skin->sharedMaterials()[1]);
    EXPECT_NE(blue, skin->sharedMaterials()[0]);

    // Frame 8, playhead 0.4: the profile is swapped.
    frames(2);
    EXPECT_EQ(profileChange.profile, volume->sharedProfile);
    EXPECT_NE(oldProfile, volume->sharedProfile);
    // Calling profile() earlier gave the volume a copy of its own to render from. The clip
    // therefore has to displace that copy too; changing the shared profile alone would not show.
    EXPECT_EQ(profileChange.profile.get(), volume->renderedProfile());

    EXPECT_EQ(20.0f, engine::QualitySettings::shadowDistance);
    // Frame 10, playhead 0.5: the shadow distance clip starts.
    frames(2);
    EXPECT_EQ(6.5f, engine::QualitySettings::shadowDistance);
    // Quality settings are static and would carry over into later tests.
    engine::QualitySettings::Reset();
}

// Plays clips whose targets are missing: a name that no object has, and a camera destroyed before
// playback.
TEST_F(TimelineClipsTest, ClipsWithoutTheirObjectsDoNothing) {
    auto& change = Clip<MaterialChangePlayableAsset>(0.0);
    change.templateName = "Nobody";
    change.mat = Unlit(engine::Color::blue);
    Clip<CameraClippingPlanesPlayableAsset>(0.0);
    Clip<DepthOfFieldPlayableAsset>(0.0);
    // The volume was on the same object, so the fixture's camera and volume pointers must not be
    // used after this.
    engine::Object::DestroyImmediate(camera->GetSceneObject());
    const auto materials = skin->sharedMaterials();
    root->SetActive(true);
    player.Frame(0.05f);
    player.Frame(0.05f);
    EXPECT_EQ(materials, skin->sharedMaterials());
}

// Calls CreatePlayable directly, without playing the timeline, to see what the behaviour receives
// from its asset and owner.
TEST_F(TimelineClipsTest, ABehaviourIsBoundToTheDirectorsObject) {
    auto& clipping = Clip<CameraClippingPlanesPlayableAsset>(0.0);
    auto playable = clipping.CreatePlayable(root);
    // The playable keeps ownership; this pointer is only a typed view of it.
    auto* behaviour = dynamic_cast<CameraClippingPlanesBehaviour*>(playable.get());
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(root, behaviour->root.Get());
    // The test sets neither plane, so these are the asset's defaults handed on to the behaviour.
    EXPECT_EQ(0.01f, behaviour->near);
    EXPECT_EQ(200.0f, behaviour->far);
}

}  // namespace
}  // namespace orv::render
