#include "engine/assets/EngineFields.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/assets/ComponentFields.h"
#include "engine/render/BlobShadowProjector.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// An array of references of one type; false when it is no such array.
template <class T>
bool References(const FieldReader& value, std::vector<Ref<T>>& out) {
    auto elements = value.Elements();
    if (!elements) {
        return false;
    }
    out.clear();
    for (const FieldReader& element : *elements) {
        Ref<T> item;
        if (!element.Read(item)) {
            return false;
        }
        out.push_back(item);
    }
    return true;
}

template <class C, class V, class F>
void Field(const char* name, F apply) {
    ComponentFields::Declare(C::StaticType(), name, [apply](Component& c, const FieldReader& r) {
        V value{};
        if (!r.Read(value)) {
            return false;
        }
        return apply(static_cast<C&>(c), value);
    });
}

void DeclareRenderers() {
    Field<MeshFilter, Ref<Mesh>>("mesh", [](MeshFilter& f, Ref<Mesh> m) {
        f.SetSharedMesh(m.Get());
        return true;
    });
    ComponentFields::Declare(Renderer::StaticType(), "materials",
                             [](Component& c, const FieldReader& value) {
                                 std::vector<Ref<Material>> refs;
                                 if (!References(value, refs)) {
                                     return false;
                                 }
                                 std::vector<Material*> materials;
                                 for (const auto& ref : refs) {
                                     materials.push_back(ref.Get());
                                 }
                                 static_cast<Renderer&>(c).SetSharedMaterials(materials);
                                 return true;
                             });
    ComponentFields::Declare("sortingOrder", &Renderer::sortingOrder);
    ComponentFields::Declare("receiveShadows", &Renderer::receiveShadows);
    Field<Renderer, int>("shadowCastingMode", [](Renderer& r, int mode) {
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
    ComponentFields::Declare(
        SkinnedMeshRenderer::StaticType(), "bones", [](Component& c, const FieldReader& value) {
            return References(value, static_cast<SkinnedMeshRenderer&>(c).bones);
        });
    ComponentFields::Declare("rootBone", &SkinnedMeshRenderer::rootBone);
    ComponentFields::Declare("size", &BlobShadowProjector::size);
    ComponentFields::Declare("groundHeight", &BlobShadowProjector::groundHeight);
}

// Bundles name their assets, so a state's name comes with its reference
// when it differs from the clip asset's name.
void DeclareAnimation() {
    ComponentFields::Declare(
        Animation::StaticType(), "clips", [](Component& c, const FieldReader& value) {
            auto elements = value.Elements();
            if (!elements) {
                return false;
            }
            auto& animation = static_cast<Animation&>(c);
            for (const FieldReader& element : *elements) {
                auto named = element.Member("clip");
                Ref<AnimationClip> ref;
                std::string name;
                if (!(named ? named->Read(ref) : element.Read(ref))) {
                    return false;
                }
                if (auto member = element.Member("name"); named && member && !member->Read(name)) {
                    return false;
                }
                // Clips belong to their bundle; the state shares it.
                auto clip = ref ? std::dynamic_pointer_cast<AnimationClip>(
                                      ref.Get()->weak_from_this().lock())
                                : nullptr;
                if (clip) {
                    animation.AddClip(clip, name.empty() ? clip->Name() : name);
                }
            }
            return true;
        });
}

}  // namespace

void DeclareEngineFields() {
    static const bool declared = [] {
        DeclareRenderers();
        DeclareAnimation();
        return true;
    }();
    (void)declared;
}

}  // namespace orv::engine
