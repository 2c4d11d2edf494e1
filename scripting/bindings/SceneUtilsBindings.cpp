/*
 * Binds the static SceneUtils helpers for scripts: scene loading with callbacks, scene queries,
 * blob-shadow and light-probe switches, and physics lookups. Nearly all entries forward their
 * arguments unchanged, so the behaviour lives in SceneUtils and the lambdas mainly pick an
 * overload or adapt an argument. LoadScene and UnloadScene return the operation type that
 * SceneOperationShared.h makes known to the binding layer. Their callbacks are class-wide, one for
 * loads and one for unloads, and stay in place until replaced or cleared by Reset.
 */
#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "render/scene/SceneUtils.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SceneOperationShared.h"

namespace orv {

// The registered lambdas capture nothing, since everything they reach is static. Scripts therefore
// all work on the same callbacks, time slices and shadow settings.
void BindSceneUtils(bind::Registry& registry) {
    using engine::LoadSceneMode;
    using engine::Scene;
    using engine::SceneObject;
    using engine::Vector2;
    using render::SceneUtils;
    // The two time slices are bound as getter and setter pairs over static members, so a script's
    // change is seen at once by C++ code that reads them. The backup value is the one put back
    // after loading, so changing only the load value leaves the restored one alone.
    registry.StaticClass("SceneUtils", "Scene loading, queries, blob-shadow switches, physics.")
        .StaticProperty(
            "asyncUploadTimeSliceBackup", [] { return SceneUtils::asyncUploadTimeSliceBackup; },
            [](int ms) { SceneUtils::asyncUploadTimeSliceBackup = ms; },
            "The upload time slice (ms) restored once scenes have loaded.")
        .StaticProperty(
            "asyncUploadTimeSliceLoadScene",
            [] { return SceneUtils::asyncUploadTimeSliceLoadScene; },
            [](int ms) { SceneUtils::asyncUploadTimeSliceLoadScene = ms; },
            "The upload time slice (ms) used while scenes load.")
        .Static(
            "Reset", [] { SceneUtils::Reset(); }, "Clears both callbacks.")
        .Static(
            "LoadScene",
            [](const std::string& name, LoadSceneMode mode,
               std::function<void(Scene*, LoadSceneMode)> callback) {
                // Unlike SceneManager.LoadSceneAsync, the mode is required here. The callback is a
                // by-value parameter, so it can be moved on without a copy. It outlives its own
                // load: after a load with f and then one with g, scenes loaded from then on are
                // reported to g.
                return SceneUtils::LoadScene(name, mode, std::move(callback));
            },
            "Loads a scene; function(scene, mode) is called for every scene loaded until "
            "replaced. Returns the AsyncOperation, or nil.")
        .Static(
            "UnloadScene",
            [](const std::string& name, std::function<void(Scene*)> callback) {
                // The unload callback gets only the scene, with no mode, and is also kept for
                // later unloads.
                return SceneUtils::UnloadScene(name, std::move(callback));
            },
            "Unloads a scene; function(scene) is called for every scene unloaded until "
            "replaced. Returns the AsyncOperation, or nil.")
        .Static(
            "CreateScene", [](const std::string& name) { return SceneUtils::CreateScene(name); },
            "A new empty scene, or nil.")
        .Static(
            "SetActiveScene", [](Scene* scene) { return SceneUtils::SetActiveScene(scene); },
            "Makes a loaded scene active.")
        .Static(
            "GetSceneByName",
            [](const std::string& name) { return SceneUtils::GetSceneByName(name); },
            "The loaded scene of the name (as SceneManager.GetSceneByName finds it), or nil.")
        .Static(
            "GetSceneCount", [] { return SceneUtils::GetSceneCount(); },
            "The number of loaded scenes.")
        .Static(
            "GetSceneAt", [](int index) { return SceneUtils::GetSceneAt(index); },
            "The loaded scene at index (from 0), or nil.")
        .Static(
            "MoveSceneObjectToScene",
            [](SceneObject* object, Scene* scene) {
                // Nothing is returned to the script here, whereas
                // SceneManager.MoveSceneObjectToScene passes back whether the object was moved.
                SceneUtils::MoveSceneObjectToScene(object, scene);
            },
            "Moves a root object into a loaded scene.")
        .Static(
            "MoveSceneObjectToScene",
            [](SceneObject* object, const std::string& name) {
                // Same script name as the entry above, but the target is given by name, which
                // spares the script a GetSceneByName call.
                SceneUtils::MoveSceneObjectToScene(object, name);
            },
            "Moves a root object into the named scene when it is loaded.")
        .Static(
            "HasLoadedScene",
            [](const std::string& name) { return SceneUtils::HasLoadedScene(name); },
            "Whether a scene of the name is loaded.")
        .Static(
            "SetGlobalShadowDirAndShader",
            [](const engine::Vector3& dir, bool isEnable) {
                // Direction and switch travel in one call, so a script that wants to change only
                // one of them must pass the current value of the other as well.
                SceneUtils::SetGlobalShadowDirAndShader(dir, isEnable);
            },
            "Sets the blob shadows' projection direction and their eye-texture shader switch.")
        .Static(
            "SetGlobalShadowCameraEnable",
            [](bool enable) { SceneUtils::SetGlobalShadowCameraEnable(enable); },
            "Switches the blob shadows' camera.")
        .Static(
            "SetGlobalShadowEnable", [](bool enable) { SceneUtils::SetGlobalShadowEnable(enable); },
            "Switches blob shadows on or off.")
        .Static(
            "SetGlobalShadowColor",
            [](float r, float g, float b, float a) {
                // The four channels come as separate numbers, not as a Color, and are passed on in
                // the order r, g, b, a.
                SceneUtils::SetGlobalShadowColor(r, g, b, a);
            },
            "Sets the global shader colour _ShadowColor.")
        .Static(
            "SetLightProbeEnable",
            [](SceneObject* object, bool enable) {
                // This acts on the skinned meshes under one object, unlike the shadow switches
                // above, which are global.
                SceneUtils::SetLightProbeEnable(object, enable);
            },
            "Skinned meshes under the object blend light probes, or use none.")
        .Static(
            "OverlapCircle",
            [](const Vector2& point, float radius) {
                // Gives a single collider at most; use OverlapCircleAll when every overlap
                // matters.
                return SceneUtils::OverlapCircle(point, radius);
            },
            "A 2D collider overlapping the disc, or nil.")
        .Static(
            "OverlapCircleAll",
            [](const Vector2& point, float radius, std::optional<int> layerMask) {
                // The test is whether a mask was given, not its value, so a mask of 0 still
                // selects the three-argument overload. Without a mask the two-argument overload
                // applies its own choice of layers, which keeps that default in SceneUtils.
                return layerMask ? SceneUtils::OverlapCircleAll(point, radius, *layerMask)
                                 : SceneUtils::OverlapCircleAll(point, radius);
            },
            "Every 2D collider overlapping the disc (on layerMask's layers when given).")
        .Static(
            "RayCastIn3D", [](const engine::Ray& ray) { return SceneUtils::RayCastIn3D(ray); },
            "The object of the 3D collider the ray enters first, or nil.");
}

}  // namespace orv
