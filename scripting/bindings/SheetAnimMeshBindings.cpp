// Baked soldiers for the scripts: the enumerations, the shared registry of
// baked animations and the soldier component.

#include <cstdint>

#include "effects/SheetAnimInfo.h"
#include "effects/SheetAnimMesh.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindSheetAnimMesh(bind::Registry& registry) {
    // These numbers are written by hand and have to agree with the C++ ESheetMeshAnim, because
    // animNotify below casts that enumeration to int and scripts compare the result with these
    // names. If the C++ order changed and this list did not, scripts would react to the wrong
    // animation without an error.
    registry.Enum("ESheetMeshAnim", "The animations of a baked soldier.")
        .Value("MOVING", 0)
        .Value("IDLE", 1)
        .Value("ATTACK", 2)
        .Value("DIE", 3)
        .Value("VICTORY", 4)
        .Value("ALL", 5);
    // The values are literals here too, so a wrap mode added or moved in C++ must be changed here
    // by hand; playMode is read and written with them.
    registry.Enum("ESAWrapMode", "LOOP, ONCE, or DEFAULT (once, then back to IDLE).")
        .Value("LOOP", 0)
        .Value("ONCE", 1)
        .Value("DEFAULT", 2);
    // The kind that GetMaterial takes below. MAX is registered along with the real colours, so a
    // script can pass 3 as well as 0 to 2.
    registry.Enum("ESheetMeshTexKind", "A soldier's colour variant; MAX freezes it.")
        .Value("WAR_GRAY", 0)
        .Value("WAR_RED", 1)
        .Value("WAR_BLUE", 2)
        .Value("MAX", 3);

    // Most functions here belong to the single SheetAnimInfo instance, so lambdas fetch it at each
    // call and scripts never hold the registry itself. GetMaterial and GetBlobMaterial are static
    // and need no instance.
    registry.StaticClass("SheetAnimInfo", "The shared registry of baked soldier animations.")
        .Constant("SAMPLE_RATE", SheetAnimInfo::SAMPLE_RATE, "Seconds between baked samples.")
        .Constant("SAMPLE_FRAME", SheetAnimInfo::SAMPLE_FRAME, "Baked samples per second.")
        .Static(
            "CreateMesh", [](std::uint16_t id) { SheetAnimInfo::Instance().CreateMesh(id); },
            "Loads and bakes a soldier model unless it is baked.")
        .Static(
            "ContainMesh",
            [](std::uint16_t id) { return SheetAnimInfo::Instance().ContainMesh(id); },
            "Whether the model is baked.")
        .Static(
            "GetMeshInfo",
            [](std::uint16_t id) { return SheetAnimInfo::Instance().GetMeshInfo(id); },
            "The model's marker (1 = baked), nil when it is not baked.")
        .Static(
            "GetKeyframeCount",
            [](std::uint16_t id, std::uint16_t anim) {
                // The lookup gives null when it has no such animation, so the pointer is tested
                // before it is read.
                const AnimInfo* info = SheetAnimInfo::Instance().GetAnimInfo(id, anim);
                // Zero stands for a missing entry instead of nil, so scripts can compare or loop
                // on the result directly. It does not tell them whether the model or only the
                // animation is absent; ContainMesh answers the first.
                return info ? info->keyframeCount : 0;
            },
            "The number of baked samples of a model's animation (0 when none).")
        .Static(
            "GetAnimLength",
            [](std::uint16_t id, std::uint16_t anim) {
                // The pointer is used within this call only, and the script receives a plain
                // number, so nothing it keeps can refer to an entry that DestroyAllMeshes has
                // dropped.
                const AnimInfo* info = SheetAnimInfo::Instance().GetAnimInfo(id, anim);
                return info ? info->animLength : 0.0f;
            },
            "Seconds a model's baked animation plays (0 when none).")
        .Static(
            "GetMaterial",
            [](ESheetMeshTexKind kind, int model) {
                // The lambda settles the parameter types the script call converts to: the colour
                // kind first, then the model number as an int.
                return SheetAnimInfo::GetMaterial(kind, model);
            },
            "The shared material of a colour variant and model (1..4), or nil.")
        .Static("GetBlobMaterial", &SheetAnimInfo::GetBlobMaterial,
                "The shared blob-shadow material, or nil.")
        .Static(
            "DestroyAllMeshes", [] { SheetAnimInfo::Instance().DestroyAllMeshes(); },
            "Forgets every baked animation and material.");

    // speed, playMode, isPlaying and pause are bound as plain fields, so writing one stores the
    // value and starts nothing; PlayAnim is the call that chooses an animation. What is being
    // shown is read-only. By its formula, modelID for kind 3 and tier 2 is 3 + 20 - 10 = 13.
    registry
        .Class<SheetAnimMesh>("SheetAnimMesh",
                              "A soldier showing baked meshes 40 times per second.")
        .Constant("TIMESTEP", SheetAnimMesh::TIMESTEP, "Seconds per step.")
        .Constant("INVERSE_TIMESTEP", SheetAnimMesh::INVERSE_TIMESTEP, "Steps per second.")
        .Property("speed", &SheetAnimMesh::speed, "Playback speed (1 is normal).")
        .Property("playMode", &SheetAnimMesh::playMode, "The wrap mode playing (ESAWrapMode).")
        .Property("isPlaying", &SheetAnimMesh::isPlaying, "Whether it steps.")
        .Property("pause", &SheetAnimMesh::pause, "Holds the step while true.")
        .Property(
            "animNotify", [](const SheetAnimMesh&) { return nullptr; },
            [](SheetAnimMesh& self, const bind::LuaFunction& callback) {
                // An invalid callback removes the handler, which is how a script stops being
                // notified. Wrapping it instead would leave a handler set that has no function to
                // call.
                if (!callback.Valid()) {
                    self.animNotify = nullptr;
                    return;
                }
                // The callback is captured by copy because the stored handler outlives this
                // setter; capturing the reference parameter would leave it dangling. Assigning
                // again replaces the previous handler, so a soldier has one at a time.
                self.animNotify = [callback](ESheetMeshAnim finished) {
                    // Passes the enumeration as an int so that it matches the ESheetMeshAnim
                    // values registered above: a finished ATTACK arrives in the script as 2.
                    callback.Call(static_cast<int>(finished));
                };
            },
            "Write-only: called with the ESheetMeshAnim that ended (ONCE, DEFAULT).")
        .ReadOnly(
            "curAnim", [](const SheetAnimMesh& self) { return self.curAnim; },
            "The animation shown (ESheetMeshAnim).")
        .ReadOnly(
            "stepIndex", [](const SheetAnimMesh& self) { return self.stepIndex; },
            "1-based index of the mesh shown.")
        .ReadOnly(
            "keyframeCount", [](const SheetAnimMesh& self) { return self.keyframeCount; },
            "Meshes of the animation shown.")
        .ReadOnly(
            "modelID", [](const SheetAnimMesh& self) { return self.modelID; },
            "The baked model (kind + tier x 10 - 10).")
        .Method("Init", &SheetAnimMesh::Init,
                "Sets up the soldier from kind, tier, colour variant and an optional material.")
        .Method("PlayAnim", &SheetAnimMesh::PlayAnim,
                "Plays an animation (mode, random start, force); false when nothing started.")
        .Method("SampleAnimation", &SheetAnimMesh::SampleAnimation,
                "Freezes the soldier at a time into an animation.");
}

}  // namespace orv
