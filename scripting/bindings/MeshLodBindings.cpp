/*
 * Lets scripts read and replace the level meshes of a MeshLod and switch between them. The list
 * crosses as plain mesh pointers, while the object itself stores references.
 */
#include "render/scene/MeshLod.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindMeshLod(bind::Registry& registry) {
    using engine::Mesh;
    using render::MeshLod;
    registry.Class<MeshLod>("MeshLod", "Level-of-detail meshes for a skinned character.")
        .Property(
            "lodList",
            [](const MeshLod& m) {
                // A new list for each read: changing it in a script leaves lodList alone until it
                // is assigned back.
                std::vector<Mesh*> out;
                for (const auto& ref : m.lodList) {
                    // Entries are added without a null test, so positions still match the levels.
                    out.push_back(ref.Get());
                }
                return out;
            },
            [](MeshLod& m, const std::vector<Mesh*>& list) {
                // Replaces the whole list and leaves mIndex as it was.
                m.lodList.assign(list.begin(), list.end());
            },
            "The meshes, by level.")
        .Property("mIndex", &MeshLod::mIndex, "The level shown.")
        .Method(
            "SetMesh", [](MeshLod& m, int quality) { m.SetMesh(quality); },
            "Shows level quality (from 0) on the skinned mesh renderer.")
        .Method(
            "SetMeshAuto", [](MeshLod& m) { m.SetMeshAuto(); },
            "Shows the next level, wrapping around.");
}

}  // namespace orv
