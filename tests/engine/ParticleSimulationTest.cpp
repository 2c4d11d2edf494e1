// The particle simulation stepped frame by frame through the player: emission
// over time and in bursts, lifetimes, stopping with children, the simulation
// speed and seeded repeatability.

#include <gtest/gtest.h>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine::test {

namespace {

// At the usual rate of 10 a second, a step of 0.1 s gives one particle per frame, so the counts
// below can be worked out from frame numbers.
constexpr float kDt = 0.1f;

void Frames(Player& player, int count) {
    for (int i = 0; i < count; ++i) {
        player.Frame(kDt);
    }
}

// Creates a system on its own object with a fixed seed, so two systems made here draw the same
// random values. Tests change the fields before the first frame.
ParticleSystem* MakeSystem(const char* name, float lifetime = 5.0f) {
    auto* system = SceneObject::Create(name)->AddComponent<ParticleSystem>();
    system->rateOverTime = 10.0f;
    system->startLifetime = lifetime;
    system->randomSeed = 7;
    return system;
}

}  // namespace

TEST(ParticleSimulation, ARateOfTenForOneSecondGivesTenAndLifetimeEndsThem) {
    Player player;
    // A lifetime of 1.55 s ends halfway between two steps of 0.1 s, so rounding can't decide in
    // which frame a particle dies.
    ParticleSystem* system = MakeSystem("sparks", 1.55f);
    system->duration = 1.0f;
    system->loop = false;
    Frames(player, 10);
    EXPECT_EQ(10, system->particleCount());
    EXPECT_TRUE(system->isStopped()) << "a straight system ends its emission at its duration";
    // The first was born at 0.1 s; at 1.7 s it has lived past 1.55 s.
    Frames(player, 7);
    EXPECT_EQ(9, system->particleCount());
    // The last, born at 1.0 s, is gone at 2.6 s.
    Frames(player, 8);
    // At 2.5 s the last particle is 1.5 s old and still alive, while the one before it, born at
    // 0.9 s, has reached 1.6 s.
    EXPECT_EQ(1, system->particleCount());
    Frames(player, 1);
    EXPECT_EQ(0, system->particleCount());
}

TEST(ParticleSimulation, BurstsFireOncePerCycle) {
    Player player;
    // The lifetime of 10 s outlasts the test, so the counts only ever add up and show the bursts
    // alone.
    ParticleSystem* system = MakeSystem("burst", 10.0f);
    system->rateOverTime = 0.0f;
    system->duration = 1.0f;
    system->bursts = {{0.0f, 5}, {0.5f, 3}};
    // The first frame covers the burst at 0 s: 5 particles. By 0.6 s the burst at 0.5 s has added
    // 3, and by 1.1 s the next cycle has begun and added 5 more, 13 in total.
    Frames(player, 1);
    EXPECT_EQ(5, system->particleCount());
    Frames(player, 5);
    EXPECT_EQ(8, system->particleCount());
    Frames(player, 5);
    EXPECT_EQ(13, system->particleCount()) << "the next cycle's first burst";
}

TEST(ParticleSimulation, StopWithChildrenAndClearEmptiesTheWholeEffect) {
    Player player;
    ParticleSystem* root = MakeSystem("effect");
    ParticleSystem* child = MakeSystem("trail");
    child->GetTransform()->SetParent(root->GetTransform());
    ParticleSystem* other = MakeSystem("elsewhere");
    Frames(player, 3);
    ASSERT_EQ(3, child->particleCount());

    // The first argument includes the children, the second clears live particles. With both false,
    // only the root stops emitting, and it keeps its three.
    root->Stop(false, false);
    Frames(player, 1);
    EXPECT_EQ(3, root->particleCount()) << "stopping keeps the live particles";
    EXPECT_TRUE(child->isPlaying());

    root->Stop(true, true);
    EXPECT_EQ(0, root->particleCount());
    EXPECT_EQ(0, child->particleCount());
    EXPECT_TRUE(child->isStopped());
    // The unrelated system has run four frames and holds four particles, so stopping the effect
    // reached its own children and nothing else.
    EXPECT_EQ(4, other->particleCount());
    Frames(player, 2);
    EXPECT_EQ(0, child->particleCount());

    // Clearing removes the particles but doesn't stop the system.
    other->Clear();
    EXPECT_EQ(0, other->particleCount());
    EXPECT_TRUE(other->isPlaying());
}

TEST(ParticleSimulation, TwiceTheSpeedReachesTheSameStateInHalfTheTime) {
    Player player;
    ParticleSystem* normal = MakeSystem("normal", 0.55f);
    ParticleSystem* fast = MakeSystem("fast", 0.55f);
    for (ParticleSystem* system : {normal, fast}) {
        system->gravityModifier = 1.0f;
        // Speeds are drawn at random, so the particles match only if both systems use up their
        // equal seeds in the same order, whatever the step size.
        system->startSpeed = ParticleRange(1.0f, 3.0f);
        system->colorOverLifetimeEnabled = true;
        system->colorOverLifetimeEnd = Color(1, 1, 1, 0);
        system->shape = ParticleShape::Sphere;
    }
    fast->simulationSpeed = 2.0f;
    Frames(player, 4);
    // Fast has run 0.8 s, normal 0.4 s; one long step catches it up.
    normal->Simulate(0.4f);
    // At 0.8 s a particle born at 0.2 s is 0.6 s old and past its 0.55 s, which leaves the six
    // born from 0.3 s on.
    EXPECT_EQ(6, fast->particleCount()) << "born at 0.3 s .. 0.8 s";
    ASSERT_EQ(normal->particleCount(), fast->particleCount());
    EXPECT_NEAR(normal->time(), fast->time(), 1e-4f);
    for (int i = 0; i < fast->particleCount(); ++i) {
        const Particle& a = normal->particles()[static_cast<std::size_t>(i)];
        const Particle& b = fast->particles()[static_cast<std::size_t>(i)];
        EXPECT_NEAR(a.age, b.age, 1e-4f);
        EXPECT_NEAR(a.position.x, b.position.x, 1e-3f);
        EXPECT_NEAR(a.position.y, b.position.y, 1e-3f);
        EXPECT_NEAR(a.color.a, b.color.a, 1e-3f);
    }
}

TEST(ParticleSimulation, TheSameSeedRepeatsAndAnotherSeedDiffers) {
    auto run = [](std::uint32_t seed) {
        Player player;
        ParticleSystem* system = MakeSystem("seeded");
        system->randomSeed = seed;
        system->startSize = ParticleRange(0.5f, 2.0f);
        system->customDataEnabled = true;
        system->customData = Vector4(1, 2, 3, 4);
        Frames(player, 6);
        // The particles are copied out, because the system is destroyed before they are returned.
        std::vector<Particle> particles = system->particles();
        Object::DestroyImmediate(system->GetSceneObject());
        return particles;
    };
    const auto first = run(3);
    const auto again = run(3);
    const auto other = run(4);
    ASSERT_EQ(6u, first.size());
    EXPECT_EQ(first.back().customData.w, 4.0f);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Exact equality is meant here: the same seed and the same steps must repeat the same
        // arithmetic, so no tolerance is given.
        EXPECT_EQ(first[i].position.x, again[i].position.x);
        EXPECT_EQ(first[i].startSize, again[i].startSize);
    }
    EXPECT_NE(first[0].position.x, other[0].position.x);
}

TEST(ParticleSimulation, HugeStepsAndCapsStayBounded) {
    Player player;
    ParticleSystem* system = MakeSystem("flood", 1.0f);
    system->rateOverTime = 1e9f;
    system->maxParticles = 500;
    system->Play();
    // The rate times the step asks for 1e16 particles, far beyond an int. The cap must bound the
    // work as well as the count, or this call would not finish in reasonable time.
    system->Simulate(1e7f);
    EXPECT_EQ(500, system->particleCount());
    // A negative cap has to act like zero. The system is cleared first, so the count afterwards
    // shows only what the new step emitted.
    system->maxParticles = -1;
    system->Clear();
    system->Simulate(0.1f);
    EXPECT_EQ(0, system->particleCount());
}

}  // namespace orv::engine::test
