#pragma once
// A stepped player (frames of 1/16 s, exact in binary so delays end on the
// frame they should) with a battle character: an animation component with
// Once clips "idle" (1 s), "attack" (0.5 s) and "skill" (0.25 s), bones
// "Root", "LeftHand" and "Head" below it, and an AnimParticleController.
// Effects are objects with one particle system and a ParticleController.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/AnimParticleController.h"
#include "effects/ParticleController.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::test {

class EffectScene : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 16.0f;

    void SetUp() override {
        player = std::make_unique<engine::Player>();
        hero = engine::SceneObject::Create("Hero");
        anime = hero->AddComponent<engine::Animation>();
        for (auto [name, length] : {std::pair{"idle", 1.0f}, {"attack", 0.5f}, {"skill", 0.25f}}) {
            anime->AddClip(std::make_shared<engine::AnimationClip>(name, length), name);
        }
        for (const char* name : {"Root", "LeftHand", "Head"}) {
            engine::SceneObject* bone = engine::SceneObject::Create(name);
            bone->GetTransform()->SetParent(hero->GetTransform(), false);
        }
        apc = hero->AddComponent<AnimParticleController>();
        apc->anime = anime;
    }
    void TearDown() override { player.reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            player->Frame(kDt);
        }
    }
    engine::Transform* Bone(const char* name) const { return hero->GetTransform()->Find(name); }

    // An effect object with one looping particle system (10/s) and a
    // controller over it, under parent (a root without one).
    static ParticleController* MakeEffect(const std::string& name,
                                          engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = engine::SceneObject::Create(name);
        if (parent) {
            object->GetTransform()->SetParent(parent->GetTransform(), false);
        }
        auto* system = object->AddComponent<engine::ParticleSystem>();
        system->playOnAwake = false;
        system->rateOverTime = 10.0f;
        system->startLifetime = 5.0f;
        object->AddComponent<engine::ParticleSystemRenderer>();
        auto* effect = object->AddComponent<ParticleController>();
        effect->particles = {system};
        return effect;
    }
    static engine::ParticleSystem* System(ParticleController* effect) {
        return effect->particles.front().Get();
    }
    static float BlockValue(ParticleController* effect, const char* key) {
        return effect->Props1().at(0).GetFloat(key);
    }

    std::unique_ptr<engine::Player> player;
    engine::SceneObject* hero = nullptr;
    engine::Animation* anime = nullptr;
    AnimParticleController* apc = nullptr;
};

}  // namespace orv::test
