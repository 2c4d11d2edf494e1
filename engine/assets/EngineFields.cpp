/*
 * Registers, per component type and field name, how a template value is read and stored in a
 * component. DeclareEngineFields is the way in: on its first call it makes the component types
 * known, then declares the renderer, animation and particle fields. Members that can be stored as
 * read are declared by member pointer; values that need a setter, a range check or a conversion go
 * through a lambda. Such a lambda returns false to refuse a value.
 */
#include "engine/assets/EngineFields.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/ComponentFields.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/BlobShadowProjector.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// Declares field `name` of C as a value read into a V and passed to `apply`. The result is false
// when the value can't be read as a V, otherwise whatever `apply` answers, so `apply` can refuse a
// value that has the right type but a bad content. `apply` is captured by copy because the stored
// function outlives this call.
template <class C, class V, class F>
void Field(const char* name, F apply) {
    ComponentFields::Declare(C::StaticType(), name, [apply](Component& c, const FieldReader& r) {
        V value{};
        if (!r.Read(value)) {
            return false;
        }
        // The cast is unchecked: it relies on the function being run only on components of the
        // type it was declared for.
        return apply(static_cast<C&>(c), value);
    });
}

void DeclareRenderers() {
    // "mesh" is declared again below for SkinnedMeshRenderer with that class's own setter; the
    // type passed along with the name keeps the two apart.
    Field<MeshFilter, Ref<Mesh>>("mesh", [](MeshFilter& f, Ref<Mesh> m) {
        f.SetSharedMesh(m.Get());
        return true;
    });
    ComponentFields::Declare(Renderer::StaticType(), "materials",
                             [](Component& c, const FieldReader& value) {
                                 // The references are read as a whole before the renderer is
                                 // touched, so an unreadable list leaves its materials as they
                                 // were.
                                 std::vector<Ref<Material>> refs;
                                 if (!value.Read(refs)) {
                                     return false;
                                 }
                                 std::vector<Material*> materials;
                                 for (const auto& ref : refs) {
                                     // No entry is skipped, even when its reference yields null,
                                     // so the material at index 2 of the template stays at index 2
                                     // of the renderer.
                                     materials.push_back(ref.Get());
                                 }
                                 static_cast<Renderer&>(c).SetSharedMaterials(materials);
                                 return true;
                             });
    ComponentFields::Declare("sortingOrder", &Renderer::sortingOrder);
    ComponentFields::Declare("receiveShadows", &Renderer::receiveShadows);
    ComponentFields::Declare("lightmapIndex", &Renderer::lightmapIndex);
    ComponentFields::Declare("lightmapScaleOffset", &Renderer::lightmapScaleOffset);
    Field<Renderer, int>("lightProbeUsage", [](Renderer& r, int usage) {
        // The accepted values have a gap: 3 is refused although 4 passes, so a plain range test
        // would let a wrong value through to the cast.
        if (usage != 0 && usage != 1 && usage != 2 && usage != 4) {
            return false;
        }
        r.lightProbeUsage = static_cast<LightProbeUsage>(usage);
        return true;
    });
    Field<Renderer, int>("shadowCastingMode", [](Renderer& r, int mode) {
        // The enum cast checks nothing itself, so a number outside 0 to 3 has to stop here; the
        // renderer then keeps its former mode.
        if (mode < 0 || mode > 3) {
            return false;
        }
        r.shadowCastingMode = static_cast<ShadowCastingMode>(mode);
        return true;
    });
    Field<SkinnedMeshRenderer, Ref<Mesh>>("mesh", [](SkinnedMeshRenderer& r, Ref<Mesh> m) {
        r.SetSharedMesh(m.Get());
        return true;
    });
    ComponentFields::Declare("bones", &SkinnedMeshRenderer::bones);
    ComponentFields::Declare("rootBone", &SkinnedMeshRenderer::rootBone);
    Field<SpriteRenderer, Ref<Sprite>>("sprite", [](SpriteRenderer& r, Ref<Sprite> sprite) {
        r.SetSprite(sprite.Get());
        return true;
    });
    ComponentFields::Declare("color", &SpriteRenderer::color);
    ComponentFields::Declare("flipX", &SpriteRenderer::flipX);
    ComponentFields::Declare("flipY", &SpriteRenderer::flipY);
    ComponentFields::Declare("size", &BlobShadowProjector::size);
    ComponentFields::Declare("groundHeight", &BlobShadowProjector::groundHeight);
}

// A range is a number (a constant) or [min, max].
bool ReadRange(const FieldReader& value, ParticleRange& out) {
    // The number is tried first and the pair only when that fails: 5 becomes ParticleRange(5),
    // while [1, 3] fails as a number, is read as a Vector2 and becomes ParticleRange(1, 3). When
    // neither reading works, `out` is left untouched.
    float constant = 0.0f;
    if (value.Read(constant)) {
        out = ParticleRange(constant);
        return true;
    }
    Vector2 ends;
    if (!value.Read(ends)) {
        return false;
    }
    out = ParticleRange(ends.x, ends.y);
    return true;
}

void DeclareParticles() {
    using PS = ParticleSystem;
    ComponentFields::Declare("duration", &PS::duration);
    ComponentFields::Declare("loop", &PS::loop);
    ComponentFields::Declare("simulationSpeed", &PS::simulationSpeed);
    ComponentFields::Declare("playOnAwake", &PS::playOnAwake);
    // The simulation caps particles at a million; a larger cap is refused.
    Field<PS, int>("maxParticles", [](PS& ps, int cap) {
        // Both ends are allowed: 0 and 1,000,000 pass, while -1 and 1,000,001 are refused and
        // leave the former cap in place.
        if (cap < 0 || cap > 1'000'000) {
            return false;
        }
        ps.maxParticles = cap;
        return true;
    });
    ComponentFields::Declare(PS::StaticType(), "randomSeed",
                             [](Component& c, const FieldReader& value) {
                                 // Seeds use the full unsigned 32-bit range, which an int can't
                                 // hold, so the value is read as a wider integer and checked
                                 // before it is narrowed. 4294967295 is accepted; 4294967296 would
                                 // wrap to 0 in the cast and is refused, as is -1.
                                 auto seed = value.Integer();
                                 if (!seed || *seed < 0 || *seed > 0xFFFFFFFFll) {
                                     return false;
                                 }
                                 static_cast<PS&>(c).randomSeed = static_cast<std::uint32_t>(*seed);
                                 return true;
                             });
    ComponentFields::DeclareEnum("simulationSpace", &PS::simulationSpace,
                                 ParticleSimulationSpace::World);
    ComponentFields::DeclareEnum("scalingMode", &PS::scalingMode, ParticleScalingMode::Shape);
    // These fields differ only in name and target member, so one loop declares them. Only the
    // first entry spells out std::pair: the element type is deduced from it, and the braced
    // entries after it convert to that type.
    for (auto [name, member] : {std::pair{"startLifetime", &PS::startLifetime},
                                {"startSpeed", &PS::startSpeed},
                                {"startSize", &PS::startSize},
                                {"startRotation", &PS::startRotation},
                                {"angularVelocity", &PS::angularVelocity}}) {
        // The member pointer is copied into each lambda, so every field still writes to its own
        // range after the loop has ended.
        ComponentFields::Declare(PS::StaticType(), name,
                                 [range = member](Component& c, const FieldReader& value) {
                                     return ReadRange(value, static_cast<PS&>(c).*range);
                                 });
    }
    ComponentFields::Declare("startColor", &PS::startColor);
    ComponentFields::Declare("gravityModifier", &PS::gravityModifier);
    ComponentFields::Declare("emissionEnabled", &PS::emissionEnabled);
    ComponentFields::Declare("rateOverTime", &PS::rateOverTime);
    // [{"time": seconds into the cycle, "count": n}, ...]
    ComponentFields::Declare(
        PS::StaticType(), "bursts", [](Component& c, const FieldReader& value) {
            auto elements = value.Elements();
            if (!elements) {
                return false;
            }
            // Bursts gather in a local list that replaces the component's own only after the last
            // element has passed. One bad element therefore refuses the whole field and leaves the
            // former bursts alone, and an empty array clears them.
            std::vector<ParticleBurst> bursts;
            for (const FieldReader& element : *elements) {
                ParticleBurst burst;
                // The object test comes first, so the members are looked up only in an object. A
                // count of 0 is accepted, a negative one is not.
                if (!element.IsObject() || !element.ReadMember("time", burst.time) ||
                    !element.ReadMember("count", burst.count) || burst.count < 0) {
                    return false;
                }
                bursts.push_back(burst);
            }
            static_cast<PS&>(c).bursts = std::move(bursts);
            return true;
        });
    ComponentFields::DeclareEnum("shape", &PS::shape, ParticleShape::Box);
    ComponentFields::Declare("shapeAngle", &PS::shapeAngle);
    ComponentFields::Declare("shapeRadius", &PS::shapeRadius);
    ComponentFields::Declare("shapeBoxSize", &PS::shapeBoxSize);
    ComponentFields::Declare("colorOverLifetimeEnabled", &PS::colorOverLifetimeEnabled);
    ComponentFields::Declare("colorOverLifetimeStart", &PS::colorOverLifetimeStart);
    ComponentFields::Declare("colorOverLifetimeEnd", &PS::colorOverLifetimeEnd);
    ComponentFields::Declare("sizeOverLifetimeEnabled", &PS::sizeOverLifetimeEnabled);
    ComponentFields::Declare("sizeOverLifetimeStart", &PS::sizeOverLifetimeStart);
    ComponentFields::Declare("sizeOverLifetimeEnd", &PS::sizeOverLifetimeEnd);
    ComponentFields::Declare("customDataEnabled", &PS::customDataEnabled);
    ComponentFields::Declare("customData", &PS::customData);

    using PSR = ParticleSystemRenderer;
    ComponentFields::DeclareEnum("renderMode", &PSR::renderMode, ParticleSystemRenderMode::None);
    ComponentFields::Declare("minParticleSize", &PSR::minParticleSize);
    ComponentFields::Declare("maxParticleSize", &PSR::maxParticleSize);
    Field<PSR, Ref<Material>>("trailMaterial", [](PSR& r, Ref<Material> m) {
        r.SetTrailMaterial(m.Get());
        return true;
    });
}

// Bundles name their assets, so a state's name comes with its reference
// when it differs from the clip asset's name.
void DeclareAnimation() {
    // Adds the listed clips in array order as each element is read. An element is either a
    // reference by itself or an object that pairs a reference with a state name.
    ComponentFields::Declare(
        Animation::StaticType(), "clips", [](Component& c, const FieldReader& value) {
            auto elements = value.Elements();
            if (!elements) {
                return false;
            }
            auto& animation = static_cast<Animation&>(c);
            for (const FieldReader& element : *elements) {
                // A bare reference can be an object too, so the presence of "clip", not the
                // element's shape, tells the two forms apart.
                auto named = element.Member("clip");
                Ref<AnimationClip> ref;
                std::string name;
                if (!(named ? named->Read(ref) : element.Read(ref))) {
                    return false;
                }
                // "name" is consulted only next to "clip". Without it `name` stays empty and the
                // clip's own name is used below; a name that can't be read as text refuses the
                // field.
                if (auto member = element.Member("name"); named && member && !member->Read(name)) {
                    return false;
                }
                // Clips belong to their bundle; the state shares it.
                auto clip = ref ? std::dynamic_pointer_cast<AnimationClip>(
                                      ref.Get()->weak_from_this().lock())
                                : nullptr;
                // `clip` is null for an empty reference, for an object that no shared pointer
                // owns, and for one that is not an AnimationClip. Such an element is passed over
                // without failing the field. Otherwise "run" given beside the clip names the state
                // "run", and a bare reference to a clip called "walk" gives the state "walk".
                if (clip) {
                    animation.AddClip(clip, name.empty() ? clip->Name() : name);
                }
            }
            return true;
        });
}

// Templates find component types by name, and a type is known by name only
// once something has touched it: make every engine component known, so what a
// template builds does not depend on what the process happened to use first.
void RegisterComponentTypes() {
    // The StaticType() calls made while this list is built do the work; the loop only uses up the
    // result. A new engine component has to be added here, or its name is unknown until other code
    // touches the type.
    for (const Type* type :
         {&Camera::StaticType(), &Light::StaticType(), &MeshFilter::StaticType(),
          &MeshRenderer::StaticType(), &SkinnedMeshRenderer::StaticType(),
          &SpriteRenderer::StaticType(), &LineRenderer::StaticType(), &ParticleSystem::StaticType(),
          &ParticleSystemRenderer::StaticType(), &BlobShadowProjector::StaticType(),
          &Animation::StaticType(), &PlayableDirector::StaticType(),
          &PostProcessVolume::StaticType(), &AudioSource::StaticType(),
          &AudioListener::StaticType(), &BoxCollider::StaticType(), &BoxCollider2D::StaticType(),
          &CircleCollider2D::StaticType()}) {
        (void)type;
    }
}

}  // namespace

void DeclareEngineFields() {
    // The static's initialiser runs on the first call only, so later calls declare nothing again.
    // The returned true merely gives the static a value to hold. None of the steps may call
    // DeclareEngineFields, since re-entering a static's initialiser is undefined behaviour.
    static const bool declared = [] {
        RegisterComponentTypes();
        DeclareRenderers();
        DeclareAnimation();
        DeclareParticles();
        return true;
    }();
    (void)declared;
}

}  // namespace orv::engine
