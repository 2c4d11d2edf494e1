/*
 * Lets scripts drive the projected-shadow component: they can add and remove casters and
 * receivers, create the shadow texture, and run the two render steps. The component owns the lists
 * and matrices, and the functions here only convert between its types and what a script can hold.
 * Its two mesh-filter lists leave as fresh vectors of live objects, whereas the render step works
 * on the component's own list.
 */
#include "engine/assets/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderTexture.h"
#include "render/shadow/ShadowCameraCtrl.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindShadowCameraCtrl(bind::Registry& registry) {
    using engine::MeshFilter;
    using render::ShadowCameraCtrl;
    // Turns a list of references into plain pointers for the script side. It captures nothing, so
    // the two getters below hold it by value and still work after this function has returned.
    auto filters = [](const std::vector<engine::Ref<MeshFilter>>& list) {
        std::vector<MeshFilter*> out;
        for (const auto& entry : list) {
            // Entries whose object is gone give null and are left out. A list of three with a dead
            // second entry comes out as two pointers, the first and the third, so an index in the
            // result need not match the index in the component's list.
            if (MeshFilter* live = entry.Get()) {
                out.push_back(live);
            }
        }
        // The result is a snapshot: adding to or removing from it does not change the component,
        // which only AddProjector, AddReceiver and their Remove counterparts do from here.
        return out;
    };
    // The matrices and colours are bound as writable fields, so a script can overwrite them
    // directly, while the texture, the material and the camera can only be read.
    registry
        .Class<ShadowCameraCtrl>(
            "ShadowCameraCtrl",
            "Projected shadows: its camera renders the casters, receivers are drawn darkened.")
        .ReadOnly("_Tex", &ShadowCameraCtrl::_Tex, "The 1024 x 1024 shadow texture.")
        .ReadOnly("_ProjectorMaterialShadow", &ShadowCameraCtrl::_ProjectorMaterialShadow,
                  "The material that multiplies the shadow onto receivers.")
        .Property("_shadowColor", &ShadowCameraCtrl::_shadowColor,
                  "The shadow colour, published in bytes as the global _ShadowColor at start.")
        .Property("_editorShaderColor", &ShadowCameraCtrl::_editorShaderColor,
                  "A colour carried for the editor.")
        .Property("_ProjectorMatrix", &ShadowCameraCtrl::_ProjectorMatrix,
                  "The orthographic projection of the light.")
        .Property("_BiasMatrix", &ShadowCameraCtrl::_BiasMatrix, "Maps -1..1 to 0..1.")
        .Property("_ViewMatrix", &ShadowCameraCtrl::_ViewMatrix, "World to the light's space.")
        .Property("_BPV", &ShadowCameraCtrl::_BPV, "Bias times projection times view.")
        .Property("_ModelMatrix", &ShadowCameraCtrl::_ModelMatrix,
                  "The last receiver's local-to-world matrix.")
        .Property("_FinalMatrix", &ShadowCameraCtrl::_FinalMatrix,
                  "The last receiver's _BPV times model matrix.")
        .ReadOnly("_ProjectorCamera", &ShadowCameraCtrl::_ProjectorCamera,
                  "The camera on its object.")
        .ReadOnly(
            "_ShadowProjectors",
            [filters](const ShadowCameraCtrl& c) { return filters(c._ShadowProjectors()); },
            "The casters' mesh filters.")
        .ReadOnly(
            "_ShadowReceivers",
            [filters](const ShadowCameraCtrl& c) { return filters(c._ShadowReceivers()); },
            "The receivers' mesh filters.")
        .Method("RefreshMeshRender", &ShadowCameraCtrl::RefreshMeshRender,
                "Registers the objects tagged ShadowProjector and ShadowReciver.")
        .Method("AddProjector", &ShadowCameraCtrl::AddProjector,
                "Adds a caster once and enables the camera.")
        .Method("AddReceiver", &ShadowCameraCtrl::AddReceiver, "Adds a receiver once.")
        .Method("RemoveProjector", &ShadowCameraCtrl::RemoveProjector,
                "Removes a caster; the camera stops with the last one.")
        .Method("RemoveReceiver", &ShadowCameraCtrl::RemoveReceiver, "Removes a receiver.")
        .Method("CreateProjectorEyeTexture", &ShadowCameraCtrl::CreateProjectorEyeTexture,
                "Makes the shadow texture and sets up the camera to render casters flat.")
        .Method(
            "RenderProjectors",
            [](ShadowCameraCtrl& c, engine::Camera* camera, engine::Material* material) {
                // The script passes just the camera and the material; the casters come from the
                // component itself. This hands over the original list of references, not the
                // filtered copy that the _ShadowProjectors property returns.
                c.RenderProjectors(camera, c._ShadowProjectors(), material);
            },
            "Computes the projector matrices from the camera and queues the receivers.")
        .Method("Render", &ShadowCameraCtrl::Render,
                "Queues every receiver with the material for this frame.");
}

}  // namespace orv
