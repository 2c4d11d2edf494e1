/*
 * Registers, by name, the readers that fill effect components from template data. Plain members
 * are declared by member pointer, lists of records go through DeclareRecords with one reader
 * function per record type, and values that must pass through a setter get a lambda. A reader
 * reports an unreadable value by returning false, which travels up through the nested records to
 * the declared field. DeclareEffectFields runs the three groups of declarations once.
 */
#include "effects/EffectFields.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "effects/AnimParticleController.h"
#include "effects/AnimationController.h"
#include "effects/AudioController.h"
#include "effects/ClipParticlePair.h"
#include "effects/ParticleController.h"
#include "effects/ParticleProjectileFadeOut.h"
#include "effects/RandomPosition.h"
#include "effects/RendererColor.h"
#include "effects/Rotation.h"
#include "effects/SheetAnimMesh.h"
#include "effects/SkillPhysics.h"
#include "effects/Sprite2DAnimator.h"
#include "effects/TrajectoryParticle.h"
#include "engine/assets/ComponentFields.h"

namespace orv {

namespace {

using engine::Component;
using engine::ComponentFields;
using engine::FieldReader;

// An array of records, each an object read by `read` into a new T.
template <class T, class F>
bool Records(const FieldReader& value, std::vector<std::shared_ptr<T>>& out, F read) {
    auto elements = value.Elements();
    if (!elements) {
        return false;
    }
    // Records are built in a local list and moved to out after the last one succeeds. If the third
    // of three elements is bad, out keeps its former contents. On success the old list is
    // replaced, not extended, so an empty array empties it.
    std::vector<std::shared_ptr<T>> records;
    records.reserve(elements->size());
    for (const FieldReader& element : *elements) {
        auto record = std::make_shared<T>();
        // A null or a plain value among the elements fails the whole list, so lists read here hold
        // no null records.
        if (!element.IsObject() || !read(element, *record)) {
            return false;
        }
        records.push_back(std::move(record));
    }
    out = std::move(records);
    return true;
}

// A missing key counts as success and leaves the list as it was, which is what makes the nested
// lists optional. A key that is present but malformed fails the record.
template <class T, class F>
bool RecordsMember(const FieldReader& record, std::string_view key,
                   std::vector<std::shared_ptr<T>>& out, F read) {
    auto member = record.Member(key);
    return !member || Records(*member, out, read);
}

template <class C, class T, class F>
void DeclareRecords(const char* name, std::vector<std::shared_ptr<T>> C::*member, F read) {
    // The cast to C is unchecked and relies on the reader being registered under C's own type. The
    // member pointer and read are captured by value because the reader is used after this function
    // has returned.
    ComponentFields::Declare(C::StaticType(), name,
                             [member, read](Component& c, const FieldReader& value) {
                                 return Records(value, static_cast<C&>(c).*member, read);
                             });
}

// ---- character clips --------------------------------------------------------

bool ReadPairTiming(const FieldReader& r, ClipPair& pair) {
    if (!r.ReadMember("path", pair.path) || !r.ReadMember("delayDuration", pair.delayDuration)) {
        return false;
    }
    // The timer has no key of its own. It starts at the full delay, as in ClipPair's copy
    // constructor: a delayDuration of 0.2 gives a delayTimer of 0.2.
    pair.delayTimer = pair.delayDuration;
    return true;
}

bool ReadParticlePair(const FieldReader& r, ParticleDelayPair& pair) {
    return ReadPairTiming(r, pair) && r.ReadMember("clipParticlePath", pair.clipParticlePath) &&
           r.ReadMember("particleConfig", pair.particleConfig);
}

bool ReadAnimationPair(const FieldReader& r, AnimationPair& pair) {
    return ReadPairTiming(r, pair) && r.ReadMember("source", pair.source);
}

// Members the template leaves out keep the record's initial values, so a sound without a volume
// plays at 1.0.
bool ReadAudioPair(const FieldReader& r, AudioPair& pair) {
    return ReadPairTiming(r, pair) && r.ReadMember("source", pair.source) &&
           r.ReadMember("volume", pair.volume);
}

// The chain stops at the first failure. One unreadable volume fails ReadAudioPair, then the audios
// list, then this record, and finally the whole "clips" field, so the component keeps the clips it
// had.
bool ReadClipRecord(const FieldReader& r, ClipParticlePair& record) {
    return r.ReadMember("clip", record.clip) &&
           RecordsMember(r, "particles", record.particles, ReadParticlePair) &&
           RecordsMember(r, "animations", record.animations, ReadAnimationPair) &&
           RecordsMember(r, "audios", record.audios, ReadAudioPair) &&
           r.ReadMember("audioClip", record.audioClip) &&
           r.ReadMember("delayAudioTimer", record.delayAudioTimer);
}

void DeclareCharacter() {
    using APC = AnimParticleController;
    ComponentFields::Declare("audioVolumePercent", &APC::audioVolumePercent);
    DeclareRecords("clips", &APC::clips, ReadClipRecord);
    ComponentFields::Declare("displayParticles", &APC::displayParticles);
    // Goes through SetDisplayPaths instead of writing a member. The paths are read into a local
    // first, so a bad value leaves the component untouched.
    ComponentFields::Declare(APC::StaticType(), "m_displayPaths",
                             [](Component& c, const FieldReader& value) {
                                 std::vector<std::string> paths;
                                 if (!value.Read(paths)) {
                                     return false;
                                 }
                                 static_cast<APC&>(c).SetDisplayPaths(std::move(paths));
                                 return true;
                             });
    ComponentFields::Declare("anime", &APC::anime);
    ComponentFields::Declare("bones", &APC::bones);
    ComponentFields::Declare(APC::StaticType(), "m_speed",
                             [](Component& c, const FieldReader& value) {
                                 // This 1.0 is a placeholder for the read. It does not reach the
                                 // component when reading fails, since SetSpeed is called after a
                                 // successful read.
                                 float speed = 1.0f;
                                 if (!value.Read(speed)) {
                                     return false;
                                 }
                                 static_cast<APC&>(c).SetSpeed(speed);
                                 return true;
                             });
    ComponentFields::Declare(APC::StaticType(), "m_audioMode",
                             [](Component& c, const FieldReader& value) {
                                 auto mode = APC::AudioModeEnum::Normal;
                                 if (!value.ReadEnum(mode, APC::AudioModeEnum::Normal)) {
                                     return false;
                                 }
                                 static_cast<APC&>(c).SetAudioModeEnum(mode);
                                 return true;
                             });

    ComponentFields::Declare("startOnEnable", &AudioController::startOnEnable);
    // AudioController has a nested AudioPair, a different type from the AudioPair of a character
    // clip: it has its own loop flag, delayTime and audioSource. ReadAudioPair therefore cannot
    // serve here.
    DeclareRecords("audioPairs", &AudioController::audioPairs,
                   [](const FieldReader& r, AudioController::AudioPair& pair) {
                       return r.ReadMember("source", pair.source) &&
                              r.ReadMember("loop", pair.loop) &&
                              r.ReadMember("delayTime", pair.delayTime) &&
                              r.ReadMember("audioSource", pair.audioSource) &&
                              r.ReadMember("volume", pair.volume);
                   });

    // The name "clips" is also declared for AnimParticleController. The two do not clash, because
    // a field belongs to the component type of its member pointer.
    ComponentFields::Declare("clips", &AnimationController::clips);
}

// ---- particle effects -------------------------------------------------------

void DeclareParticleEffects() {
    using PC = ParticleController;
    ComponentFields::Declare("particles", &PC::particles);
    ComponentFields::Declare("animations", &PC::animations);
    // Templates store the number, so the order of the Bone values is part of the data format. By
    // the table in BoneName, 3 is LeftHand; inserting a value before it would move existing
    // effects to another bone.
    ComponentFields::DeclareEnum("attachBone", &PC::attachBone, PC::Bone::Head);
    ComponentFields::Declare("extraBone", &PC::extraBone);
    ComponentFields::Declare("followRotation", &PC::followRotation);
    ComponentFields::DeclareEnum("rotationEnum", &PC::rotationEnum, PC::RotationEnum::None);
    ComponentFields::Declare("followPosition", &PC::followPosition);
    ComponentFields::DeclareEnum("displayMode", &PC::displayMode, PC::DisplayMode::None);
    ComponentFields::Declare("hideInActions", &PC::hideInActions);
    ComponentFields::Declare("bone", &PC::bone);
    // With a bone set, InitState overwrites both euler and position, so authored values last until
    // the effect first starts on a bone.
    ComponentFields::Declare("euler", &PC::euler);
    ComponentFields::Declare("position", &PC::position);
    ComponentFields::Declare("delayTime", &PC::delayTime);

    using TP = TrajectoryParticle;
    ComponentFields::Declare("animParticleController", &TP::animParticleController);
    // Unlike the "particles" of ParticleController, these are records with a clip name, delay and
    // speed, hence the record reader.
    DeclareRecords("particles", &TP::particles,
                   [](const FieldReader& r, TrajectoryParticleConfig& config) {
                       return r.ReadMember("clipName", config.clipName) &&
                              r.ReadMember("particle", config.particle) &&
                              r.ReadMember("delayTime", config.delayTime) &&
                              r.ReadMember("moveSpeed", config.moveSpeed) &&
                              r.ReadMember("particleIns", config.particleIns);
                   });
    ComponentFields::Declare("currentParticle", &TP::currentParticle);
    ComponentFields::Declare("effect", &TP::effect);
    ComponentFields::Declare("target", &TP::target);

    ComponentFields::Declare("FadeOutTime", &ParticleProjectileFadeOut::FadeOutTime);
    ComponentFields::Declare("HideImmediate", &ParticleProjectileFadeOut::HideImmediate);
    // No authored fields; declared so templates know the type.
    (void)SkillPhysics::StaticType();
    ComponentFields::Declare("m_Color", &RendererColor::m_Color);
    ComponentFields::Declare("renders", &RendererColor::renders);
    ComponentFields::DeclareEnum("axis", &Rotation::axis, Rotation::RotationAxis::Z);
    ComponentFields::Declare("speedRot", &Rotation::speedRot);
    ComponentFields::Declare("range", &RandomPosition::range);
}

// ---- soldiers ---------------------------------------------------------------

void DeclareSoldiers() {
    ComponentFields::Declare("speed", &SheetAnimMesh::speed);
    ComponentFields::DeclareEnum("curAnim", &SheetAnimMesh::curAnim, ESheetMeshAnim::VICTORY);
    ComponentFields::Declare("uniqueMaterial", &SheetAnimMesh::uniqueMaterial);
    ComponentFields::DeclareEnum("playMode", &SheetAnimMesh::playMode, ESAWrapMode::DEFAULT);
    ComponentFields::Declare("isPlaying", &SheetAnimMesh::isPlaying);
    ComponentFields::Declare("pause", &SheetAnimMesh::pause);
    // Sprite2DAnimator declares its own fields, so changes to them belong in that class.
    Sprite2DAnimator::DeclareFields();
}

}  // namespace

void DeclareEffectFields() {
    // The initializer of a function-local static runs once, even with concurrent first calls. The
    // variable exists just to hang the declarations on it.
    static const bool declared = [] {
        DeclareCharacter();
        DeclareParticleEffects();
        DeclareSoldiers();
        return true;
    }();
    (void)declared;
}

}  // namespace orv
