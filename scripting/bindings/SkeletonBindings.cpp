/*
 * Gives scripts a posed skeleton to tint, offset, reset and query. Bones and slots are addressed
 * by name and never handed out, so each call looks the name up again and reports a missing one as
 * nil or false. Changes to the pose and the composing of world transforms are separate calls.
 */
#include <optional>
#include <string>

#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SkeletonShared.h"

namespace orv {

void BindSkeleton(bind::Registry& registry) {
    using skeleton::Skeleton;
    // Setting x or y only stores the number. A script that moves the root and then asks for a
    // bone's world position has to call UpdateWorldTransform in between, or it reads the position
    // composed before the move.
    registry.Shared<Skeleton>("A posed skeleton: bones, slots and their attachments.")
        .Property(
            "color", [](const Skeleton& s) { return s.color; },
            [](Skeleton& s, const engine::Color& c) { s.color = c; },
            "Tints every slot; its alpha fades the skeleton.")
        .Property(
            "x", [](const Skeleton& s) { return s.x; }, [](Skeleton& s, float v) { s.x = v; },
            "Root offset x in skeleton units.")
        .Property(
            "y", [](const Skeleton& s) { return s.y; }, [](Skeleton& s, float v) { s.y = v; },
            "Root offset y in skeleton units.")
        .Method("SetToSetupPose", &Skeleton::SetToSetupPose, "Bones and slots to the setup pose.")
        .Method("SetBonesToSetupPose", &Skeleton::SetBonesToSetupPose, "Bones to the setup pose.")
        .Method("SetSlotsToSetupPose", &Skeleton::SetSlotsToSetupPose, "Slots to the setup pose.")
        .Method("UpdateWorldTransform", &Skeleton::UpdateWorldTransform,
                "Composes the bones' world transforms.")
        .Method(
            "HasSlot",
            [](Skeleton& s, const std::string& name) { return s.FindSlot(name) != nullptr; },
            "Whether a slot of that name exists.")
        .Method(
            "GetBoneWorldPosition",
            [](Skeleton& s, const std::string& name) -> std::optional<engine::Vector2> {
                // Reads the world values stored at the last composition; nothing is recomputed
                // here.
                const skeleton::Bone* bone = s.FindBone(name);
                if (!bone) {
                    return std::nullopt;
                }
                // Returned by value, so the script keeps a position that does not follow the bone
                // as it moves.
                return engine::Vector2(bone->worldX, bone->worldY);
            },
            "A bone's position in skeleton space, or nil.")
        .Method(
            "GetBoneWorldRotation",
            [](Skeleton& s, const std::string& name) -> std::optional<float> {
                const skeleton::Bone* bone = s.FindBone(name);
                // Both branches need one common type, hence the explicit optional; a rotation of 0
                // stays distinct from nil, the answer for an unknown bone.
                return bone ? std::optional<float>(bone->WorldRotationX()) : std::nullopt;
            },
            "A bone's rotation in degrees, or nil.")
        .Method(
            "SetAttachment",
            [](Skeleton& s, const std::string& slotName, const std::string& attachmentName) {
                skeleton::Slot* slot = s.FindSlot(slotName);
                // Checked first because the slot's index is needed below, and a null slot has
                // none.
                if (!slot) {
                    return false;
                }
                s.SetAttachment(slot->Index(), attachmentName);
                // True says only that the slot was found. The attachment name is passed on without
                // a check here.
                return true;
            },
            "Shows a skin's attachment in a slot (\"\" shows none); false without the slot.");
}

}  // namespace orv
