// Effect components authored in templates: a packed character template
// carrying a clip record with its particle, clip and sound pairs, a particle
// effect with its systems, sounds and helpers, a trajectory and a sprite
// animator comes out of its bundle configured, with every reference pointing
// into the instance, and plays its clip's effect after the authored delay.
// Values of the wrong kind are left out with one error line each.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "effects/AnimParticleController.h"
#include "effects/AnimationController.h"
#include "effects/AudioController.h"
#include "effects/EffectFields.h"
#include "effects/ParticleController.h"
#include "effects/ParticleProjectileFadeOut.h"
#include "effects/RandomPosition.h"
#include "effects/RendererColor.h"
#include "effects/Rotation.h"
#include "effects/SheetAnimMesh.h"
#include "effects/SkillPhysics.h"
#include "effects/Sprite2DAnimator.h"
#include "effects/TrajectoryParticle.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/package/Package.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "res/cache/ResCache.h"
#include "tests/res/BundleTestFixture.h"
#include "tests/support/AudioTap.h"

namespace orv::test {
namespace {

using Json = nlohmann::json;

// Writes a character as a JSON template, packs it with its sound and animation files, boots the
// game from that package and compares the instance with the authored numbers. Integer ids tie the
// document together: a reference names an id in the same template and an asset entry names a file
// in the bundle, and both come out as pointers on the instance. Both tests call
// DeclareEffectFields before building anything. The packed test ends by playing the clip record,
// while the last test skips packing and builds one-component documents, each with a single bad
// value.
constexpr const char* kBundle = "effects/hero.bytes";

// The bundle name follows from the source folder: with Effects listed in ab_dirs, the files of
// HotRes/Effects/hero land in effects/hero.bytes, in lower case. Assets are named without their
// extension, so "hit" is hit.wav.
Json Asset(const char* name) {
    return {{"bundle", kBundle}, {"asset", name}};
}
// The receiving field decides what an id turns into. Id 11 is the LeftHand object: in the
// controller's bones it yields the transform, in the trajectory's target the object itself.
Json Ref(int id) {
    return {{"ref", id}};
}
Json Component(const char* type, int id, Json fields) {
    return {{"type", type}, {"id", id}, {"fields", std::move(fields)}};
}

// The character: bones Root and LeftHand, an effect "Spark" (a burst of 3
// green particles, sounds, projectile parts), a display effect "Aura" with
// the small helpers, and a sprite "Banner".
Json HeroTemplate() {
    // In nlohmann::json a braced list becomes an object only if each entry is a pair that starts
    // with a string; otherwise it is an array. So {Ref(23)} is an array of one reference, {1, 2}
    // an array of two numbers, and the extra braces around the burst make an array holding one
    // object. Dropping a pair of braces changes the kind of the value and the field would be
    // refused.
    Json spark = {
        {"name", "Spark"},
        {"id", 20},
        {"components",
         {Component("ParticleSystem", 23,
                    {{"playOnAwake", false},
                     {"loop", false},
                     {"duration", 1},
                     {"rateOverTime", 0},
                     {"startSpeed", {1, 2}},
                     {"startSize", 0.5},
                     {"startLifetime", 3},
                     {"startColor", {0, 1, 0, 1}},
                     {"shape", 2},
                     {"maxParticles", 50},
                     {"randomSeed", 7},
                     {"gravityModifier", 0.5},
                     {"bursts", {{{"time", 0}, {"count", 3}}}},
                     {"sizeOverLifetimeEnabled", true},
                     {"sizeOverLifetimeEnd", 0.25}}),
          Component("ParticleSystemRenderer", 25, {{"renderMode", 2}, {"maxParticleSize", 0.25}}),
          Component("ParticleController", 21,
                    {{"particles", {Ref(23)}},
                     {"attachBone", 3},
                     {"extraBone", "Weapon"},
                     {"followRotation", true},
                     {"rotationEnum", 1},
                     {"followPosition", true},
                     {"displayMode", 1},
                     {"hideInActions", {"die", "win"}}}),
          Component("AudioController", 26,
                    {{"startOnEnable", true},
                     {"audioPairs",
                      {{{"source", Asset("hit")},
                        {"loop", true},
                        {"delayTime", 0.2},
                        {"volume", 0.4}}}}}),
          Component("ParticleProjectileFadeOut", 27,
                    {{"FadeOutTime", 0.3}, {"HideImmediate", {Ref(24)}}})}},
        {"children", {{{"name", "Trail"}, {"id", 24}}}}};
    // The controller here has no particles of its own, since only its settings are checked.
    // SkillPhysics is written by hand instead of through Component because it has no fields entry,
    // and the template accepts that.
    Json aura = {{"name", "Aura"},
                 {"id", 30},
                 {"components",
                  {Component("ParticleController", 22, {{"displayMode", 2}, {"delayTime", 0.5}}),
                   Component("RendererColor", 31, {{"m_Color", {1, 0, 0, 0.5}}}),
                   Component("Rotation", 32, {{"axis", 1}, {"speedRot", 90}}),
                   Component("RandomPosition", 33, {{"range", 2}}),
                   {{"type", "SkillPhysics"}, {"id", 34}}}}};
    // The animator refers to id 43, which is written after it, and flip refers to the object that
    // holds the animator. References therefore cannot depend on the order in which parts appear.
    Json banner = {{"name", "Banner"},
                   {"id", 40},
                   {"components",
                    {Component("SpriteRenderer", 41, Json::object()),
                     Component("Sprite2DAnimator", 42,
                               {{"spRenderer", Ref(41)},
                                {"animations", {Ref(43)}},
                                {"flip", Ref(40)},
                                {"autoPlay", false}}),
                     Component("Sprite2DAnimation", 43,
                               {{"sprites", {"w0", "w1"}},
                                {"frame", 12},
                                {"loop", false},
                                {"frameEvents", {{{"frame", 1}, {"name", "step"}}}}})}}};
    // The spark is named both by path and by a direct reference to its controller, id 21. That
    // controller belongs to a child of the hero, so the reference crosses from one object of the
    // template to another, from inside a nested record.
    Json record = {
        {"clip", "attack"},
        {"particles",
         {{{"path", "fx/spark"},
           {"delayDuration", 0.25},
           {"clipParticlePath", "Spark"},
           {"particleConfig", Ref(21)}}}},
        {"animations", {{{"delayDuration", 0.1}, {"source", Asset("wave")}}}},
        {"audios", {{{"delayDuration", 0.05}, {"source", Asset("hit")}, {"volume", 0.8}}}},
        {"audioClip", Asset("hit")},
        {"delayAudioTimer", 0.3}};
    // Ids are unique across the whole tree, not per object, and components and objects draw on the
    // same numbers. An added part needs a number not used so far, or references to the old one
    // become ambiguous. The audio mode 0 is mute and the speed of 2 is what the timing at the end
    // of the test is worked out from.
    return {{"name", "Hero"},
            {"id", 1},
            {"components",
             {Component("Animation", 2, {{"clips", {Asset("attack"), Asset("wave")}}}),
              Component("AnimParticleController", 3,
                        {{"audioVolumePercent", 0.5},
                         {"m_audioMode", 0},
                         {"m_speed", 2},
                         {"anime", Ref(2)},
                         {"bones", {Ref(10), Ref(11)}},
                         {"m_displayPaths", {"Aura"}},
                         {"displayParticles", {Ref(22)}},
                         {"clips", {record}}}),
              Component("TrajectoryParticle", 4,
                        {{"animParticleController", Ref(3)},
                         {"particles",
                          {{{"clipName", "attack"},
                            {"particle", Ref(21)},
                            {"delayTime", 0.2},
                            {"moveSpeed", 0.5},
                            {"particleIns", Ref(20)}}}},
                         {"effect", Ref(20)},
                         {"target", Ref(11)}}),
              Component("AnimationController", 5, {{"clips", {Asset("wave")}}}),
              Component("SheetAnimMesh", 6,
                        {{"speed", 1.5},
                         {"curAnim", 2},
                         {"playMode", 1},
                         {"isPlaying", false},
                         {"pause", true}})}},
            {"children",
             {{{"name", "Root"}, {"id", 10}},
              {{"name", "LeftHand"}, {"id", 11}},
              spark,
              aura,
              banner}}};
}

class EffectTemplatesTest : public BundleFixture {
protected:
    void SetUp() override {
        // Template fields are found by name, so they are declared before the prefab is packed or
        // instantiated.
        DeclareEffectFields();
        TempDir scratch;
        const std::string config = R"({"ab_dirs": ["Effects"]})";
        _src.Write("package.json", R"({"identifier": "com.orv.fx", "version": "1.0.0"})");
        // The same text goes into the source tree and into PackAndBoot, so that both work from one
        // list of bundle folders.
        _src.Write("config.json", config);
        _src.Write("HotRes/Effects/hero/hit.wav", SineWav(scratch, 0.1f, 440.0f, 16000));
        _src.Write("HotRes/Effects/hero/attack.anim", R"({"length": 1.0, "wrapMode": 1})");
        _src.Write("HotRes/Effects/hero/wave.anim", R"({"length": 0.5, "wrapMode": 2})");
        _src.Write("HotRes/Effects/hero/Hero.prefab", HeroTemplate().dump());
        // A fatal failure inside a helper returns from that helper alone. The macro passes it on,
        // so SetUp stops here instead of carrying on without a booted package.
        ASSERT_NO_FATAL_FAILURE(PackAndBoot(_src, {}, config));
    }
    // The package cache is static, so it is emptied to keep this package out of the next test.
    void TearDown() override { engine::Package::ClearCache(); }

    // A member, unlike the scratch folder in SetUp, so the source tree lasts as long as the test.
    TempDir _src;
};

TEST_P(EffectTemplatesTest, APackedCharacterComesOutConfiguredAndPlaysItsClipEffect) {
    // Created before the load so that it sees whatever the load prints. A refused value is
    // reported as an error, so a count of zero shows that no authored field was left out.
    ConsoleCapture console;
    // The load path keeps the source folder's capitals and leaves out the extension, unlike the
    // lower-case bundle name used for asset references.
    engine::SceneObject* hero = ResCache::AddSceneObject(nullptr, "Effects/hero/Hero");
    ASSERT_NE(nullptr, hero);
    EXPECT_EQ(0, console.ErrorCount()) << testing::PrintToString(console.Texts());
    engine::Transform* root = hero->GetTransform();
    engine::SceneObject* sparkObject = root->Find("Spark")->GetSceneObject();
    auto* spark = sparkObject->GetComponent<ParticleController>();
    auto* aura = root->Find("Aura")->GetComponent<ParticleController>();

    // The character and its clip record; references land in the instance.
    auto* apc = hero->GetComponent<AnimParticleController>();
    ASSERT_NE(nullptr, apc);
    EXPECT_FLOAT_EQ(0.5f, apc->audioVolumePercent);
    // Enum fields are authored as numbers: 0 arrives here as Mute.
    EXPECT_EQ(AnimParticleController::AudioModeEnum::Mute, apc->AudioMode());
    EXPECT_EQ(hero->GetComponent<engine::Animation>(), apc->anime.Get());
    ASSERT_EQ(2u, apc->bones.size());
    EXPECT_EQ(root->Find("LeftHand"), apc->bones[1].Get());
    EXPECT_EQ(std::vector<std::string>{"Aura"}, apc->DisplayPaths());
    ASSERT_EQ(1u, apc->displayParticles.size());
    EXPECT_EQ(aura, apc->displayParticles[0].Get());
    // Records are looked up by their clip name, the same key that Restart takes further down.
    auto record = apc->GetClipParticle("attack");
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(1u, record->particles.size());
    EXPECT_EQ("fx/spark", record->particles[0]->path);
    EXPECT_FLOAT_EQ(0.25f, record->particles[0]->delayDuration);
    EXPECT_EQ("Spark", record->particles[0]->clipParticlePath);
    EXPECT_EQ(spark, record->particles[0]->particleConfig.Get());
    ASSERT_EQ(1u, record->animations.size());
    ASSERT_NE(nullptr, record->animations[0]->source.Get());
    EXPECT_EQ("wave", record->animations[0]->source->Name());
    ASSERT_EQ(1u, record->audios.size());
    ASSERT_NE(nullptr, record->audios[0]->source.Get());
    EXPECT_FLOAT_EQ(0.8f, record->audios[0]->volume);
    EXPECT_NE(nullptr, record->audioClip.Get());
    EXPECT_FLOAT_EQ(0.3f, record->delayAudioTimer);

    // The effect, its systems and its helpers.
    ASSERT_NE(nullptr, spark);
    auto* system = sparkObject->GetComponent<engine::ParticleSystem>();
    ASSERT_EQ(1u, spark->particles.size());
    EXPECT_EQ(system, spark->particles[0].Get());
    // Authored as 3. The other enums work the same way: rotationEnum 1 is FollowRoot, displayMode
    // 1 is Battle and 2, on the aura, is Both.
    EXPECT_EQ(ParticleController::Bone::LeftHand, spark->attachBone);
    EXPECT_EQ("Weapon", spark->extraBone);
    EXPECT_TRUE(spark->followRotation && spark->followPosition);
    EXPECT_EQ(ParticleController::RotationEnum::FollowRoot, spark->rotationEnum);
    EXPECT_EQ(ParticleController::DisplayMode::Battle, spark->displayMode);
    EXPECT_EQ((std::vector<std::string>{"die", "win"}), spark->hideInActions);
    EXPECT_FLOAT_EQ(0.5f, aura->delayTime);
    EXPECT_EQ(ParticleController::DisplayMode::Both, aura->displayMode);
    EXPECT_FALSE(system->playOnAwake || system->loop);
    // A two-number array fills the two ends of the range, 1 and 2. A single number is accepted
    // too, as startSize shows with 0.5.
    EXPECT_FLOAT_EQ(1.0f, system->startSpeed.min);
    EXPECT_FLOAT_EQ(2.0f, system->startSpeed.max);
    EXPECT_FLOAT_EQ(0.5f, system->startSize.max);
    EXPECT_EQ(engine::ParticleShape::Sphere, system->shape);
    EXPECT_EQ(50, system->maxParticles);
    EXPECT_EQ(7u, system->randomSeed);
    ASSERT_EQ(1u, system->bursts.size());
    EXPECT_EQ(3, system->bursts[0].count);
    EXPECT_TRUE(system->sizeOverLifetimeEnabled);
    auto* psr = sparkObject->GetComponent<engine::ParticleSystemRenderer>();
    EXPECT_EQ(engine::ParticleSystemRenderMode::HorizontalBillboard, psr->renderMode);
    auto* sounds = sparkObject->GetComponent<AudioController>();
    ASSERT_EQ(1u, sounds->audioPairs.size());
    EXPECT_TRUE(sounds->startOnEnable && sounds->audioPairs[0]->loop);
    EXPECT_NE(nullptr, sounds->audioPairs[0]->source.Get());
    EXPECT_FLOAT_EQ(0.2f, sounds->audioPairs[0]->delayTime);
    EXPECT_FLOAT_EQ(0.4f, sounds->audioPairs[0]->volume);
    auto* fade = sparkObject->GetComponent<ParticleProjectileFadeOut>();
    ASSERT_EQ(1u, fade->HideImmediate.size());
    // The hidden object is a grandchild of the hero, reached through an id inside an array field.
    EXPECT_EQ(root->Find("Spark/Trail")->GetSceneObject(), fade->HideImmediate[0].Get());
    engine::SceneObject* auraObject = aura->GetSceneObject();
    EXPECT_FLOAT_EQ(0.5f, auraObject->GetComponent<RendererColor>()->m_Color.a);
    EXPECT_EQ(Rotation::RotationAxis::Y, auraObject->GetComponent<Rotation>()->axis);
    EXPECT_FLOAT_EQ(90.0f, auraObject->GetComponent<Rotation>()->speedRot);
    EXPECT_FLOAT_EQ(2.0f, auraObject->GetComponent<RandomPosition>()->range);
    EXPECT_NE(nullptr, auraObject->GetComponent<SkillPhysics>());

    // The flying effect's record is the instance's own.
    auto* trajectory = hero->GetComponent<TrajectoryParticle>();
    EXPECT_EQ(apc, trajectory->animParticleController.Get());
    EXPECT_EQ(root->Find("LeftHand")->GetSceneObject(), trajectory->target.Get());
    EXPECT_EQ(sparkObject, trajectory->effect.Get());
    ASSERT_EQ(1u, trajectory->particles.size());
    // References inside the nested record are resolved as well as those directly on the component:
    // particle gives the controller, particleIns the object that carries it.
    EXPECT_EQ(spark, trajectory->particles[0]->particle.Get());
    EXPECT_EQ(sparkObject, trajectory->particles[0]->particleIns.Get());
    EXPECT_FLOAT_EQ(0.5f, trajectory->particles[0]->moveSpeed);

    ASSERT_EQ(1u, hero->GetComponent<AnimationController>()->clips.size());
    auto* soldier = hero->GetComponent<SheetAnimMesh>();
    EXPECT_FLOAT_EQ(1.5f, soldier->speed);
    EXPECT_EQ(ESheetMeshAnim::ATTACK, soldier->curAnim);
    EXPECT_EQ(ESAWrapMode::ONCE, soldier->playMode);
    EXPECT_TRUE(!soldier->isPlaying && soldier->pause);
    engine::SceneObject* banner = root->Find("Banner")->GetSceneObject();
    auto* animator = banner->GetComponent<Sprite2DAnimator>();
    EXPECT_EQ(banner->GetComponent<engine::SpriteRenderer>(), animator->spRenderer.Get());
    // Authored as the id of the banner object, but the field holds a transform, so it receives
    // that object's transform.
    EXPECT_EQ(banner->GetTransform(), animator->flip.Get());
    ASSERT_EQ(1u, animator->animations.size());
    Sprite2DAnimation* walk = animator->animations[0].Get();
    EXPECT_EQ(banner->GetComponent<Sprite2DAnimation>(), walk);
    EXPECT_EQ((std::vector<std::string>{"w0", "w1"}), walk->sprites);
    EXPECT_EQ(12, walk->frame);
    // The event was authored for frame 1. The fallback to an empty string turns a missing event
    // into a failed comparison instead of an exception.
    EXPECT_EQ("step", walk->GetFrameEventName(1).value_or(""));

    // The record as authored, at the authored speed 2: the spark's burst
    // comes 0.25 s into the clip, after 0.125 s.
    spark->Stop();
    apc->Restart("attack", true);
    // At speed 2 a frame of 1/32 s moves the clip on by 1/16 s. Three frames reach 0.1875 s, short
    // of the 0.25 s delay; the fourth reaches exactly 0.25 s.
    for (int i = 0; i < 3; ++i) {
        _player.Frame(1.0f / 32.0f);
    }
    EXPECT_EQ(0, system->particleCount()) << "3/32 s is before the delay";
    _player.Frame(1.0f / 32.0f);
    _player.Frame(1.0f / 32.0f);
    // The fifth frame gives the system one step beyond the delay. The rate is 0 and particles live
    // for 3 s, so the count is exactly the burst of 3.
    EXPECT_EQ(3, system->particleCount());
    engine::Object::Destroy(hero);
}

INSTANTIATE_TEST_SUITE_P(Packages, EffectTemplatesTest, testing::Values(PackageKind::Directory),
                         KindName);

// A value of the wrong kind is left out, named in one error line, and the
// field keeps its default.
TEST(EffectTemplateFields, ValuesOfTheWrongKindAreLeftOutOneByOne) {
    DeclareEffectFields();
    struct Case {
        const char* type;
        const char* field;
        Json value;
    };
    // The cases cover several ways to be wrong: a number outside the enum, an enum given by name,
    // a list with one bad entry, a bad value deep inside a record, a reference that is not a
    // number, a range with one end, a negative count or seed, and a number beyond the limit. One
    // bad entry rejects the whole field, so "die" is not kept when 3 follows it.
    const Case cases[] = {
        {"ParticleController", "attachBone", 12},
        {"ParticleController", "displayMode", "Battle"},
        {"ParticleController", "hideInActions", {"die", 3}},
        {"AnimParticleController", "clips", {{{"particles", {5}}}}},
        {"AnimParticleController", "clips", {{{"audios", {{{"volume", "loud"}}}}}}},
        {"AnimParticleController", "bones", {{{"ref", "Root"}}}},
        {"AnimParticleController", "m_audioMode", 2},
        {"AudioController", "audioPairs", {{{"loop", 1}}}},
        {"TrajectoryParticle", "particles", {{{"moveSpeed", {1, 2}}}}},
        {"ParticleSystem", "maxParticles", 2000000},
        {"ParticleSystem", "startSpeed", {1}},
        {"ParticleSystem", "bursts", {{{"time", 0}, {"count", -1}}}},
        {"ParticleSystem", "randomSeed", -1},
        {"Rotation", "axis", 4},
        {"SheetAnimMesh", "playMode", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        Json doc = {{"name", "Fx"},
                    {"components", {{{"type", c.type}, {"fields", {{c.field, c.value}}}}}}};
        // A new capture for each case, so the expected count of one belongs to this value alone.
        ConsoleCapture console;
        std::string error;
        auto built = engine::SceneObjectTemplate::Build(doc, error);
        // A refused value does not make the build fail; the object is still made, just without
        // that value.
        ASSERT_NE(nullptr, built) << error;
        // The message names the component and its top-level field even if the fault lies deeper. A
        // loud volume inside an audio pair is reported as AnimParticleController.clips.
        EXPECT_EQ(1,
                  console.Count(std::string(c.type) + "." + c.field + " has a value of the wrong"));
        // The authored component is taken from the end of the list, and the type name check
        // confirms that it is the right one.
        auto* component = built->GetComponents(engine::Component::StaticType()).back();
        EXPECT_STREQ(c.type, component->GetType().Name());
        // The cast gives null for other types, so each block below runs for its own component.
        // Types without a block are checked by their error line and type name alone.
        if (auto* controller = engine::Cast<AnimParticleController>(component)) {
            EXPECT_TRUE(controller->clips.empty());
            // By default the list has kBoneSlots entries, and a refused value leaves that size as
            // it was. An accepted one replaces the list: the packed hero ends up with 2.
            EXPECT_EQ(std::size_t(AnimParticleController::kBoneSlots), controller->bones.size());
        }
        if (auto* system = engine::Cast<engine::ParticleSystem>(component)) {
            // All three defaults are checked for each particle system case, which also shows that
            // refusing one field does not disturb the others.
            EXPECT_EQ(1000, system->maxParticles);
            EXPECT_TRUE(system->bursts.empty());
            EXPECT_FLOAT_EQ(5.0f, system->startSpeed.min);
        }
        if (auto* effect = engine::Cast<ParticleController>(component)) {
            EXPECT_EQ(ParticleController::Bone::None, effect->attachBone);
            EXPECT_TRUE(effect->hideInActions.empty());
        }
    }
}

}  // namespace
}  // namespace orv::test
