// Sprite-sheet animation: frames at the animation's rate, loops and one-shot
// ends, frame events to the script event component, pause and resume.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/Sprite2DAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::test {
namespace {

// Stands in for the script animation-event component.
class EventSink : public engine::Behaviour {
    ORV_TYPE(EventSink, engine::Behaviour)
public:
    std::vector<std::string> names;

protected:
    // Only this one method name counts as handled. A message sent under any other name is reported
    // as not taken and leaves names empty, which the event checks would show.
    bool OnMessage(std::string_view method, const std::string& argument) override {
        if (method != "AnimationEvent") {
            return false;
        }
        names.push_back(argument);
        return true;
    }
};

class Sprite2DAnimatorTest : public ::testing::Test {
protected:
    // The hero stays inactive while it is wired up, so by the time a test activates it the
    // animator already has its renderer, event sink and animation list. A test that wants no
    // auto-play has to clear the flag before SetActive(true).
    void SetUp() override {
        engine::SceneObject* object = engine::SceneObject::Create("hero");
        object->SetActive(false);
        animator = object->AddComponent<Sprite2DAnimator>();
        animator->spRenderer = object->AddComponent<engine::SpriteRenderer>();
        sink = object->AddComponent<EventSink>();
        animator->luaAnimeEvent = sink;
        walk = Animation("walk", {"w0", "w1", "w2", "w3"}, false);
        // Events sit on the first and the last of the four frames, so the recorded names show both
        // that playback began and that it reached the end.
        walk->frameEvents = {{0, "step"}, {3, "last"}};
        animator->animations = {walk, Animation("run", {"r0", "r1"}, true)};
    }

    // Each animation gets a scene object of its own, separate from the hero. Flip and frame events
    // keep their defaults until the caller sets them.
    Sprite2DAnimation* Animation(const std::string& name, std::vector<std::string> sprites,
                                 bool loop) {
        engine::SceneObject* object = engine::SceneObject::Create(name);
        auto* animation = object->AddComponent<Sprite2DAnimation>();
        animation->sprites = std::move(sprites);
        animation->loop = loop;
        return animation;
    }

    // The frame shown after each of `frames` steps of dt.
    std::vector<int> Shown(int frames, float dt) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            // The index is read after the frame has run, so entry i of the result is what is on
            // show once i + 1 steps are done.
            player.Frame(dt);
            shown.push_back(animator->CurrentIndex());
        }
        return shown;
    }

    // A fixture member is constructed before SetUp runs, so the player already exists when the
    // first scene object is created.
    engine::Player player;
    Sprite2DAnimator* animator = nullptr;
    EventSink* sink = nullptr;
    Sprite2DAnimation* walk = nullptr;
};

// Play is called between frames, so its first step adds the last frame's
// time: a start half a step in keeps every later reading off a frame border.
TEST_F(Sprite2DAnimatorTest, FramesChangeEveryTwentiethAndAOneShotSendsItsLastEventOnce) {
    animator->autoPlay = false;
    animator->GetSceneObject()->SetActive(true);
    player.Frame(0.0125f);
    ASSERT_TRUE(animator->Play("walk", 0.0f));
    // The readings fall at 0.0125, 0.0375, 0.0625 s and so on. At 0.05 s a frame that shows each
    // index twice; the eighth, 0.1875, is still frame 3, and the ninth, 0.2125, is past the 0.2 s
    // end, where the last frame stays up.
    const std::vector<int> shown = Shown(12, 0.025f);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3}), shown);
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ((std::vector<std::string>{"step", "last"}), sink->names);
}

TEST_F(Sprite2DAnimatorTest, ALoopStartsOverWithItsFirstFrameEvent) {
    walk->loop = true;
    animator->autoPlay = false;
    animator->GetSceneObject()->SetActive(true);
    player.Frame(0.035f);
    ASSERT_TRUE(animator->Play("walk", 0.0f));
    // The readings are multiples of 0.035 s. The fifth, 0.175, is frame 3; the sixth, 0.21, wraps
    // at 0.2 to 0.01 and shows frame 0 again, which sends "step" a second time.
    const std::vector<int> shown = Shown(8, 0.035f);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 3, 0, 0, 1}), shown);
    EXPECT_TRUE(animator->IsPlaying("walk"));
    EXPECT_FALSE(animator->IsPlaying("run"));
    EXPECT_EQ((std::vector<std::string>{"step", "last", "step"}), sink->names);
}

TEST_F(Sprite2DAnimatorTest, PauseHoldsTheTimerAndStopForgetsTheAnimation) {
    animator->GetSceneObject()->SetActive(true);
    player.Frame(0.05f);
    EXPECT_TRUE(animator->IsPlaying("walk")) << "auto-play starts the first animation";
    // Index 1 is "run", which loops, so it cannot come to its end while the test pauses and
    // resumes it.
    ASSERT_TRUE(animator->Play(1, 0.0f));
    animator->Pause();
    const float held = animator->Timer();
    Shown(5, 0.05f);
    // Exact equality is meant: a paused timer is not touched at all, so no rounding can creep in.
    EXPECT_EQ(held, animator->Timer());
    animator->Resume();
    Shown(1, 0.05f);
    EXPECT_GT(animator->Timer(), held);
    animator->Stop();
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(nullptr, animator->currAnimation.Get());
}

TEST_F(Sprite2DAnimatorTest, PlayRefusesWhatItCannotShowAndMirrors) {
    animator->GetSceneObject()->SetActive(true);
    // The cast picks the overload that takes an animation; a bare nullptr would not say which Play
    // is wanted.
    EXPECT_FALSE(animator->Play(static_cast<Sprite2DAnimation*>(nullptr), 0.0f));
    EXPECT_FALSE(animator->Play(Animation("empty", {}, true), 0.0f));
    // The list holds two animations, so 7 lies past its end and -1 before its start.
    EXPECT_FALSE(animator->Play(7, 0.0f));
    EXPECT_FALSE(animator->Play(-1, 0.0f));
    EXPECT_FALSE(animator->Play("missing", 0.0f));

    walk->flip = true;
    ASSERT_TRUE(animator->Play("walk", 0.0f));
    EXPECT_TRUE(animator->spRenderer->flipX);
    engine::Transform* mirror = engine::SceneObject::Create("mirror")->GetTransform();
    // With a flip transform set, mirroring is also seen as a scale on that transform. Playing
    // "walk" again while it already plays must still apply it.
    animator->flip = mirror;
    ASSERT_TRUE(animator->Play("walk", 0.0f));
    EXPECT_EQ(Sprite2DAnimator::VEC3_FLIP, mirror->LocalScale());
}

TEST(Sprite2DAnimation, LaterEventsForAFrameWin) {
    engine::Player player;
    auto* animation = engine::SceneObject::Create("a")->AddComponent<Sprite2DAnimation>();
    EXPECT_FALSE(animation->HasFrameEvent());
    EXPECT_EQ(std::nullopt, animation->GetFrameEventName(0));
    // Two entries share frame 2, and the one further down the list is the one returned. Frame 3
    // lies between listed frames and gets no name.
    animation->frameEvents = {{2, "hit"}, {2, "hit2"}, {5, "end"}};
    EXPECT_TRUE(animation->HasFrameEvent());
    EXPECT_EQ("hit2", animation->GetFrameEventName(2));
    EXPECT_EQ("end", animation->GetFrameEventName(5));
    EXPECT_EQ(std::nullopt, animation->GetFrameEventName(3));
}

}  // namespace
}  // namespace orv::test
