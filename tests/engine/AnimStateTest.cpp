// Particle playback, clip states and the timeline director, stepped frame
// by frame.

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Timeline.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"

namespace orv::engine::test {

namespace {

// Clip lengths and expected times below are worked out in steps of this size, so changing it means
// recomputing them all.
constexpr float kDt = 0.1f;

void Frames(Player& player, int count) {
    for (int i = 0; i < count; ++i) {
        player.Frame(kDt);
    }
}

}  // namespace

// Neither system is started by hand, so the first checks also prove that play on awake is the
// default. Looping is likewise left at its default for the second system.
TEST(ParticleSystemState, PlaysOnAwakeAndAStraightSystemStopsAtItsDuration) {
    Player player;
    auto* once = SceneObject::Create("once")->AddComponent<ParticleSystem>();
    once->duration = 1.0f;
    once->loop = false;
    auto* looping = SceneObject::Create("loop")->AddComponent<ParticleSystem>();
    looping->duration = 1.0f;
    looping->simulationSpeed = 2.0f;
    // Five steps bring the first system to 0.5 s. The second moves 5 * 0.1 * 2 = 1.0 s, exactly
    // its duration, and so wraps to 0.
    Frames(player, 5);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(0.5f, once->time(), 1e-4f);
    EXPECT_NEAR(0.0f, looping->time(), 1e-4f) << "twice as fast: one whole cycle";
    // Eleven steps make 1.1 s. Going one step beyond the 1.0 s duration keeps rounding in the
    // summed steps from deciding whether the system has stopped.
    Frames(player, 6);
    EXPECT_TRUE(once->isStopped());
    EXPECT_EQ(0.0f, once->time());
    EXPECT_TRUE(looping->isPlaying());

    looping->Pause();
    const float held = looping->time();
    Frames(player, 3);
    EXPECT_TRUE(looping->isPaused());
    EXPECT_EQ(held, looping->time());
    // Play on a paused system carries on from the held time; the next frame moves it by 0.2 s,
    // well short of a whole cycle that could land on the same value.
    looping->Play();
    Frames(player, 1);
    EXPECT_NE(held, looping->time());
}

TEST(AnimationState, ClipStatesAdvanceAndWrapByTheirMode) {
    Player player;
    auto* animation = SceneObject::Create("hero")->AddComponent<Animation>();
    // No wrap mode is given here, and the cases below show what that means: the clip stops at its
    // end and its time returns to 0.
    animation->AddClip(std::make_shared<AnimationClip>("attack", 0.5f), "attack");
    animation->AddClip(std::make_shared<AnimationClip>("idle", 0.4f, WrapMode::Loop), "idle");
    animation->AddClip(std::make_shared<AnimationClip>("die", 0.3f, WrapMode::ClampForever), "die");
    EXPECT_EQ(3, animation->GetClipCount());
    EXPECT_EQ(nullptr, animation->GetState("run"));
    // An unknown clip name is refused and starts nothing, so the component still reports that it
    // is idle.
    EXPECT_FALSE(animation->Play("run"));
    EXPECT_FALSE(animation->isPlaying());

    struct Case {
        const char* clip;
        int frames;
        bool playing;
        float time;
    };
    // After six frames "attack" is at 0.6 s, past its 0.5 s length, so it has ended. "idle"
    // reaches 0.5 and wraps at 0.4 to 0.1. "die" also reaches 0.5 but is held at its 0.3 s end and
    // still counts as playing.
    for (const Case& c : {Case{"attack", 3, true, 0.3f}, Case{"attack", 6, false, 0.0f},
                          Case{"idle", 5, true, 0.1f}, Case{"die", 5, true, 0.3f}}) {
        SCOPED_TRACE(std::string(c.clip) + " after " + std::to_string(c.frames) + " frames");
        ASSERT_TRUE(animation->Play(c.clip));
        Frames(player, c.frames);
        EXPECT_EQ(c.playing, animation->IsPlaying(c.clip));
        EXPECT_NEAR(c.time, animation->GetState(c.clip)->time, 1e-4f);
    }
    // The last case left "die" clamped at its end, and these checks rely on that: 0.3 / 0.3 gives
    // a normalized time of 1.
    AnimationState* die = animation->GetState("die");
    EXPECT_NEAR(1.0f, die->normalizedTime(), 1e-4f);
    animation->Play("idle");
    EXPECT_FALSE(animation->IsPlaying("die")) << "playing one clip stops the others";
    EXPECT_EQ(0.0f, die->time);
}

namespace {

// Records the clip entries and exits of one clip.
struct Probe : PlayableBehaviour {
    // The probe keeps a reference to the log, not a copy, so the log has to outlive every playable
    // made from the asset.
    explicit Probe(std::vector<std::string>& log, std::string name)
        : log(log), name(std::move(name)) {}
    void OnBehaviourPlay() override { log.push_back(name + ".play"); }
    void OnBehaviourPause() override { log.push_back(name + ".pause"); }
    std::vector<std::string>& log;
    std::string name;
};

struct ProbeAsset : PlayableAsset {
    ORV_TYPE(ProbeAsset, PlayableAsset)
public:
    std::vector<std::string>* log = nullptr;
    std::unique_ptr<PlayableBehaviour> CreatePlayable(SceneObject*) const override {
        // The asset's name becomes the prefix of the log lines, and log is dereferenced here, so
        // both must be set before a director builds its playables.
        return std::make_unique<Probe>(*log, Name());
    }
};

// Builds two overlapping clips: the first runs from 0 to 0.25 s, the second from 0.15 to 0.45 s.
// Both are active between 0.15 and 0.25, and the later end gives the timeline its duration of
// 0.45.
std::shared_ptr<TimelineAsset> Timeline(std::vector<std::string>& log, const char* first = "a",
                                        const char* second = "b") {
    auto timeline = std::make_shared<TimelineAsset>();
    for (auto [name, start, duration] :
         {std::tuple{first, 0.0, 0.25}, std::tuple{second, 0.15, 0.3}}) {
        auto asset = std::make_shared<ProbeAsset>();
        asset->SetName(name);
        asset->log = &log;
        timeline->clips.push_back({start, duration, asset});
    }
    return timeline;
}

}  // namespace

TEST(PlayableDirectorState, ClipsStartPauseAndEndWithThePlayhead) {
    Player player;
    std::vector<std::string> log;
    auto* director = SceneObject::Create("cut")->AddComponent<PlayableDirector>();
    director->playOnAwake = false;
    director->playableAsset = Timeline(log);
    EXPECT_DOUBLE_EQ(0.45, director->playableAsset->duration());

    director->Play();
    // Play enters the clip under the playhead at once, so "a.play" is logged before any frame has
    // run.
    EXPECT_EQ((std::vector<std::string>{"a.play"}), log);
    Frames(player, 2);  // t = 0.2: both clips
    EXPECT_EQ((std::vector<std::string>{"a.play", "b.play"}), log);
    director->Pause();
    EXPECT_EQ(DirectorState::Paused, director->state());
    Frames(player, 3);
    EXPECT_NEAR(0.2, director->time(), 1e-6) << "a paused director keeps its time";
    // Pausing sends each active clip its pause callback, in clip order, and the three frames that
    // follow add nothing.
    EXPECT_EQ((std::vector<std::string>{"a.play", "b.play", "a.pause", "b.pause"}), log);
    log.clear();
    director->Play();   // resumes inside both clips
    Frames(player, 1);  // t = 0.3: a has ended
    EXPECT_EQ((std::vector<std::string>{"a.play", "b.play", "a.pause"}), log);
    // Reaching the end leaves the director in the same Paused state as a pause by hand; the
    // difference is that its time goes back to 0.
    Frames(player, 2);  // t = 0.5: past the end
    EXPECT_EQ((std::vector<std::string>{"a.play", "b.play", "a.pause", "b.pause"}), log);
    EXPECT_EQ(DirectorState::Paused, director->state());
    EXPECT_EQ(0.0, director->time());
}

TEST(PlayableDirectorState, PlaysOnAwakeAndStopsEndingTheActiveClipsWhenDisabled) {
    Player player;
    std::vector<std::string> log;
    auto* object = SceneObject::Create("cut");
    // The object is inactive until the asset is assigned, so the director already has its timeline
    // when it wakes and starts by itself.
    object->SetActive(false);
    auto* director = object->AddComponent<PlayableDirector>();
    director->playableAsset = Timeline(log);
    object->SetActive(true);
    Frames(player, 1);
    EXPECT_EQ(DirectorState::Playing, director->state());
    EXPECT_EQ((std::vector<std::string>{"a.play"}), log);
    // One frame takes the playhead to 0.1 s at most, before the second clip starts at 0.15, so
    // disabling has only the first clip to end.
    director->SetEnabled(false);
    EXPECT_EQ((std::vector<std::string>{"a.play", "a.pause"}), log);
    EXPECT_EQ(DirectorState::Paused, director->state());
}

TEST(PlayableDirectorState, ATimelineTakenAwayWhilePlayingEndsItsActiveClips) {
    // The director used to go on "playing" nothing (or the old clips' behaviours
    // over the new clips' times), and the active clips never ended.
    struct Case {
        const char* what;
        std::function<void(PlayableDirector&, std::vector<std::string>&)> change;
        std::vector<std::string> log;
        DirectorState state;
    };
    // The destroyed case differs from the first in that the director still holds a non-null
    // pointer, but to a dead object. In the replaced case only "x.play" follows, which shows that
    // the new timeline starts from its beginning: carried on from 0.2 s, the playhead would be
    // inside the second clip and "y.play" would appear too.
    const Case cases[] = {
        {"set to none",
         [](PlayableDirector& d, auto&) { d.playableAsset = nullptr; },
         {"a.pause", "b.pause"},
         DirectorState::Paused},
        {"destroyed",
         [](PlayableDirector& d, auto&) { Object::DestroyImmediate(d.playableAsset.get()); },
         {"a.pause", "b.pause"},
         DirectorState::Paused},
        {"replaced",
         [](PlayableDirector& d, auto& log) { d.playableAsset = Timeline(log, "x", "y"); },
         {"a.pause", "b.pause", "x.play"},
         DirectorState::Playing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;  // outlives the player, whose teardown still logs
        Player player;
        auto* director = SceneObject::Create("cut")->AddComponent<PlayableDirector>();
        director->playOnAwake = false;
        director->playableAsset = Timeline(log);
        director->Play();
        Frames(player, 2);  // both clips active
        // Drops the entries from starting up, so what is compared is just the effect of the
        // change.
        log.clear();
        c.change(*director, log);
        // The change itself is a plain assignment or destruction; the director gets one frame in
        // which to notice it and react.
        Frames(player, 1);
        EXPECT_EQ(c.log, log);
        EXPECT_EQ(c.state, director->state());
    }
}

}  // namespace orv::engine::test
