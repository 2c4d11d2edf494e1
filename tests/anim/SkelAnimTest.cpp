/*
 * Steps a small in-memory skeleton at 30 frames a second and checks how SkelAnim plays, pauses,
 * reverses, swaps attachments and follows a panel's sorting and clipping. Make builds each
 * skeleton from the JSON above without touching a package. Since "turn" rotates the root by 90
 * degrees in one second, the root's angle serves as a clock: 3 degrees are one frame. Work that
 * SkelAnim leaves to its update, such as a waiting texture or the sorting order, shows only after
 * a call to Frame.
 */
#include <gtest/gtest.h>

#include "anim/SkelAnim.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "tests/anim/UIScene.h"
#include "toolkit/UIDrawCall.h"
#include "toolkit/UITexture.h"

namespace orv {
namespace {

// "turn" (1 s): root 0 -> 90 degrees; "blink" (0.5 s); a 20 x 10 quad in "hand".
constexpr const char* kSkeleton = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "hand", "bone": "root", "attachment": "quad"}, {"name": "empty", "bone": "root"}],
  "events": [{"name": "hit"}],
  "skins": [{"name": "default", "attachments": {"hand": {"quad": {"width": 20, "height": 10}}}}],
  "animations": {
    "turn": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
             "events": [{"time": 0.5, "name": "hit"}]},
    "blink": {"bones": {"root": {"rotate": [{"time": 0.5, "angle": 0}]}}}
  }
})";

// The scene, its panel and the frame stepping come from UIScene; this adds only the skeleton and a
// way to read its pose.
class SkelAnimTest : public test::UIScene {
protected:
    // The order matters: the data asset must be assigned before Initialize reads it, and SkelAnim
    // is added last so that it finds a skeleton already set up. Without an object given, a new
    // "Hero" under the UI root is used.
    SkelAnim* Make(engine::SceneObject* object = nullptr) {
        if (!object) {
            object = Child("Hero");
        }
        object->AddComponent<engine::MeshRenderer>();
        auto* animation = object->AddComponent<skeleton::SkeletonAnimation>();
        auto asset = std::make_shared<skeleton::SkeletonDataAsset>();
        // Going through a string_view gives the copy a begin and an end and leaves the terminating
        // zero out of the file bytes.
        const std::string_view json = kSkeleton;
        asset->skeletonFile = engine::Bytes(json.begin(), json.end());
        animation->skeletonDataAsset = asset;
        animation->Initialize(true);
        return object->AddComponent<SkelAnim>();
    }
    // Bone 0 is the root, the only bone in the JSON. This is its own rotation, not the world one,
    // so the object's placement does not enter.
    float RootRotation(SkelAnim* anim) { return anim->a->GetSkeleton()->Bones()[0].rotation; }
};

// The times given to play decides which completion first calls the listener. With 2, the
// completion at 1 s is passed over, 65 frames (2.17 s) reach the one at 2 s for one call, and 95
// frames (3.17 s) add the one at 3 s for a second. With 0 it is not called at all, although three
// loops go by.
TEST_F(SkelAnimTest, ListenerFiresAtTheNeededCompletion) {
    struct Case {
        int times;
        int frames;  // of 1/30 s over a 1 s animation
        int calls;
    };
    for (const Case c : {Case{0, 95, 0}, Case{1, 95, 1}, Case{2, 65, 1}, Case{2, 95, 2}}) {
        SkelAnim* anim = Make();
        anim->play("turn", c.times);
        int calls = 0;
        // The listener is added after play, because it needs a running entry to attach to; the
        // next test shows that one added earlier has no effect.
        anim->addListener("complete", [&] { ++calls; });
        for (int i = 0; i < c.frames; ++i) {
            Frame();
        }
        EXPECT_EQ(calls, c.calls) << "times " << c.times << " frames " << c.frames;
        // The listener holds a reference to calls, which ends with this round, so the object must
        // be gone now and not at some later frame. It also keeps one case's skeleton from being
        // stepped in the next.
        engine::Object::DestroyImmediate(anim->GetSceneObject());
    }
}

TEST_F(SkelAnimTest, EventsReachTheScriptAndUnknownsAreSafe) {
    SkelAnim* anim = Make();
    // The callback fails the test whenever it is called, so it also guards against being kept and
    // run during the frames played further down.
    anim->addListener("x", [] { FAIL() << "no entry yet"; });
    EXPECT_EQ(anim->getAnimationTime("nothing"), 0.0f);
    EXPECT_FLOAT_EQ(anim->getAnimationTime("turn"), 1.0f);
    EXPECT_TRUE(anim->hasAnimationName("blink"));
    EXPECT_FALSE(anim->hasAnimationName("walk"));
    EXPECT_NE(anim->getBone("root"), nullptr);
    EXPECT_NE(anim->findEvent("hit"), nullptr);
    EXPECT_EQ(anim->getSlot("nope"), nullptr);
    anim->play("turn", 0);
    std::vector<std::string> seen;
    anim->addEvent([&](const skeleton::KeyframeEvent& event) { seen.push_back(event.data->name); });
    // Fifty frames are 1.67 s of a looping one-second animation. The event at 0.5 s is passed at
    // 0.5 s and again at 1.5 s, hence two hits.
    for (int i = 0; i < 50; ++i) {
        Frame();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"hit", "hit"}));
}

TEST_F(SkelAnimTest, PauseAtFrameShowsFrameOverThirtySecondsAndStaysPaused) {
    SkelAnim* anim = Make();
    // The frames go from late to early, so each call must be able to set the pose backwards from
    // where the last one left it. Frame 15 is 15 / 30 = 0.5 s, which is 45 degrees.
    for (const auto& [frame, angle] :
         {std::pair{45, 90.0f}, std::pair{15, 45.0f}, std::pair{0, 0.0f}}) {
        anim->pauseAtFrame("turn", frame);
        EXPECT_NEAR(RootRotation(anim), angle, 1e-3f) << frame;  // 45 clamps at the 1 s end
        EXPECT_FALSE(anim->a->Enabled());
    }
    // 6 / 30 = 0.2 s gives 18 degrees. The frame run while paused must not add to it, and the
    // first one after resume adds exactly one step of 3 degrees, so time does not jump to make up
    // for the pause.
    anim->pauseAtFrame("turn", 6);
    EXPECT_NEAR(RootRotation(anim), 18.0f, 1e-3f);
    Frame();
    EXPECT_NEAR(RootRotation(anim), 18.0f, 1e-3f);
    anim->resume();
    Frame();
    EXPECT_NEAR(RootRotation(anim), 21.0f, 1e-3f);
}

TEST_F(SkelAnimTest, OneShotOnAnExtraTrackClearsItselfAndReverseRunsBack) {
    SkelAnim* anim = Make();
    anim->play("turn", 0);
    anim->playOnTrack(1, "blink", 1);
    // Twenty frames are 0.67 s, past the 0.5 s length of "blink". Its track must then be empty,
    // while the loop on track 0 goes on.
    for (int i = 0; i < 20; ++i) {
        Frame();
    }
    EXPECT_EQ(anim->a->State()->GetCurrent(1), nullptr);
    EXPECT_NE(anim->a->State()->GetCurrent(0), nullptr);

    // Past the 0.2 s mix from the running entry: 0.3 s back from the end.
    anim->play("turn", 0);
    anim->setReverse();
    // Nine frames take the entry from 1 s back to 0.7 s, and 0.7 * 90 = 63 degrees. Fewer than six
    // frames would still be inside the mix, where the angle is a blend of both entries.
    for (int i = 0; i < 9; ++i) {
        Frame();
    }
    EXPECT_NEAR(RootRotation(anim), 63.0f, 1e-2f);
}

TEST_F(SkelAnimTest, ChangeAttachmentNamesAMissingSlotAndWaitsForTheTexture) {
    SkelAnim* anim = Make();
    toolkit::UITexture* widget = Child("Portrait")->AddComponent<toolkit::UITexture>();
    // The result is an error text, and an empty string means that the change was accepted.
    // Accepted does not mean done: the widget has no texture yet, so the request waits in
    // waitChangeUITextures.
    EXPECT_EQ(anim->changeAttachment("nope", widget),
              "slot cannot be null.nope\nParameter name: changeAttachment");
    EXPECT_EQ(anim->changeAttachment("empty", widget), "");
    EXPECT_EQ(anim->waitChangeUITextures.size(), 1u);
    Frame();
    skeleton::Slot* slot = anim->a->GetSkeleton()->FindSlot("empty");
    EXPECT_EQ(slot->GetAttachment(), nullptr) << "still loading";

    auto image = std::make_shared<engine::Texture2D>(16, 8);
    // The widget gets a bare pointer, and the local shared_ptr keeps the texture alive for the
    // rest of the test. The next frame notices the texture and empties the waiting list.
    widget->SetMainTexture(image.get());
    Frame();
    EXPECT_TRUE(anim->waitChangeUITextures.empty());
    ASSERT_NE(slot->GetAttachment(), nullptr);
    const auto& quad = static_cast<const skeleton::RegionAttachment&>(*slot->GetAttachment());
    // The slot had no attachment to take a size from, so the quad gets the size of the 16 x 8
    // image.
    EXPECT_EQ(quad.width, 16.0f);
    EXPECT_EQ(quad.region->page->width, 16);
    EXPECT_NE(quad.region->page->rendererObject.Get(), nullptr);
    EXPECT_EQ(quad.region->page->rendererObject->mainTexture(), image.get());

    // A region attachment is copied: placement kept, image replaced.
    anim->changeRegionAttachmentPosition("hand", {3, 4, 9}, {2, 2, 9});
    // The texture is already there this time, so the swap happens within the call and no frame is
    // needed before reading the slot.
    ASSERT_EQ(anim->changeAttachment("hand", widget), "");
    const auto& hand = static_cast<const skeleton::RegionAttachment&>(
        *anim->a->GetSkeleton()->FindSlot("hand")->GetAttachment());
    EXPECT_EQ(hand.x, 3.0f);
    EXPECT_EQ(hand.scaleX, 2.0f);
    // The quad keeps the width of 20 from the skeleton, while its region below reports the 16
    // pixels of the new image.
    EXPECT_EQ(hand.width, 20.0f);
    EXPECT_EQ(hand.region->width, 16);
}

TEST_F(SkelAnimTest, SetQueueTakesTheTargetsSortingOrderAndThePanelsClip) {
    auto white = std::make_shared<engine::Texture2D>(2, 2);
    toolkit::UITexture* target = Child("Target")->AddComponent<toolkit::UITexture>();
    target->SetMainTexture(white.get());
    target->SetDimensions(20, 20);
    SkelAnim* anim = Make();
    anim->targetDelta = 2;
    anim->SetRenderTarget(target);
    EXPECT_TRUE(anim->inpanel);
    // This is changed after SetRenderTarget, so the order has to be picked up during the frame; a
    // value copied at the time of that call would be out of date.
    panel->sortingOrder = 7;
    Frame();
    ASSERT_NE(target->drawCall(), nullptr);
    EXPECT_EQ(anim->c->sortingOrder, target->drawCall()->sortingOrder + 2);
    EXPECT_FALSE(anim->c->HasPropertyBlock()) << "the panel does not clip";

    panel->clipping = toolkit::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 40, 20};
    anim->setClip({1, 2, 0, 0}, 50);
    Frame();
    ASSERT_TRUE(anim->c->HasPropertyBlock());
    engine::MaterialPropertyBlock block;
    anim->c->GetPropertyBlock(block);
    // Corners 0 and 2 are opposite ones, so together they give the whole rectangle: x and y hold
    // the first, z and w the second. The centre passed to setClip does not shift it; only the
    // radius of 50 shows up in the block.
    const auto corners = panel->worldCorners();
    const engine::Vector4 range = block.GetVector("_ClipRange0");
    EXPECT_NEAR(range.x, corners[0].x, 1e-5f);
    EXPECT_NEAR(range.y, corners[0].y, 1e-5f);
    EXPECT_NEAR(range.z, corners[2].x, 1e-5f);
    EXPECT_NEAR(range.w, corners[2].y, 1e-5f);
    EXPECT_EQ(block.GetFloat("_ClipRadius"), 50.0f);
    EXPECT_EQ(block.GetVector("_FillColor"), engine::Vector4(1, 1, 1, 1));

    anim->clearClip();
    EXPECT_EQ(anim->m_clipRadius, 0.0f);
    EXPECT_EQ(anim->m_clipCenter, engine::Vector4(0, 1000, 0, 0));

    anim->SetEnabled(false);
    EXPECT_FALSE(anim->inpanel);
}

// The object sits at the origin on purpose. A remembered position that starts out as zero would
// match it, and the first call would then return an empty area as if it had been computed already.
TEST_F(SkelAnimTest, AClipAreaComputedAtTheOriginIsRemembered) {
    SkelAnim* anim = Make(Child("AtOrigin", 0, 0));
    panel->clipping = toolkit::Clipping::SoftClip;
    panel->baseClipRegion = {0, 0, 40, 20};
    const engine::Vector4 first = anim->ClipArea(*panel);
    EXPECT_NE(first, engine::Vector4(0, 0, 0, 0));
    // Doubling the region does not change the answer while the object stays put, because the area
    // is tied to its position. Moving it by one unit is enough to have the area computed again.
    panel->baseClipRegion = {0, 0, 80, 40};
    EXPECT_EQ(anim->ClipArea(*panel), first) << "not moved: kept";
    anim->GetTransform()->SetLocalPosition({1, 0, 0});
    EXPECT_NE(anim->ClipArea(*panel), first);
}

}  // namespace
}  // namespace orv
