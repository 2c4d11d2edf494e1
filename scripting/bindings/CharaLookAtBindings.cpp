/*
 * Exposes the head-turning component to Lua: which bones it works on, the angles that limit it and
 * how fast it eases. Bones go through generated accessors, while numbers and switches are bound as
 * plain members. Scripts assign the bones and the root, then tune the angles.
 */
#include "engine/scene/Transform.h"
#include "render/CharaLookAt.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindCharaLookAt(bind::Registry& registry) {
    using engine::Ref;
    using engine::Transform;
    using render::CharaLookAt;
    // Builds a getter and a setter for one bone field. The member pointer is captured by value, so
    // both lambdas stay valid after this function has returned.
    auto bone = [](Ref<Transform> CharaLookAt::*field) {
        return std::make_pair([field](const CharaLookAt& c) { return (c.*field).Get(); },
                              [field](CharaLookAt& c, Transform* t) { c.*field = t; });
    };
    // Each call yields a pair that is unpacked into its two accessors, which keeps five identical
    // lambda pairs out of the table below.
    auto [headGet, headSet] = bone(&CharaLookAt::targetBone);
    auto [leftGet, leftSet] = bone(&CharaLookAt::leftEye);
    auto [rightGet, rightSet] = bone(&CharaLookAt::rightEye);
    auto [rootGet, rootSet] = bone(&CharaLookAt::rootNode);
    auto [eyeGet, eyeSet] = bone(&CharaLookAt::eyeTarget);
    // The two angles bound a band on either side. With headStart 10 and headThreshold 60, a camera
    // 5 degrees off leaves the head alone, 30 degrees turns it and 70 degrees is too far.
    registry.Class<CharaLookAt>("CharaLookAt", "Turns a character's head toward this camera.")
        .Property("targetBone", headGet, headSet, "The head bone it turns.")
        .Property("leftEye", leftGet, leftSet, "The left eye bone (reset only).")
        .Property("rightEye", rightGet, rightSet, "The right eye bone (reset only).")
        .Property("rootNode", rootGet, rootSet, "The character's root; its yaw is the facing.")
        .Property("headStart", &CharaLookAt::headStart,
                  "Half-width in degrees of the zone where the head is left alone.")
        .Property("headThreshold", &CharaLookAt::headThreshold,
                  "Half-width in degrees beyond which the head is not turned.")
        .Property("is3DSMAX", &CharaLookAt::is3DSMAX, "The bones use exchanged axes.")
        .Property("hasAnime", &CharaLookAt::hasAnime,
                  "An animation poses the bones; false resets them every frame.")
        .Property("offset", &CharaLookAt::offset, "Its y is added to the root's yaw.")
        .Property("headSpeed", &CharaLookAt::headSpeed, "Easing growth per second.")
        .Property("eyeTarget", eyeGet, eyeSet, "Carried for the scenes.")
        .Property("eyeThreshold", &CharaLookAt::eyeThreshold, "Carried for the scenes.")
        .Property("eyeOffset", &CharaLookAt::eyeOffset, "Carried for the scenes.")
        .Property("eyeSpeed", &CharaLookAt::eyeSpeed, "Carried for the scenes.");
}

}  // namespace orv
