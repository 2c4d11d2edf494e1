/*
 * Draws in two ways: Blit runs at once, building a one-item draw list and executing it on the
 * device, while DrawMesh only queues a request in DrawSubmissions for cameras to pick up later.
 * Both first append an entry to a shared log, which grows until ClearLog.
 */
#include "engine/render/Graphics.h"

#include <memory>

#include "engine/Time.h"
#include "engine/assets/Shader.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"

namespace orv::engine {

namespace {

std::vector<GraphicsLogEntry>& TheLog() {
    static std::vector<GraphicsLogEntry> log;
    return log;
}

const Material& CopyMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
        m->SetName("Hidden/BlitCopy");
        return m;
    }();
    return *material;
}

}  // namespace

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    TheLog().push_back({"Blit", source ? source->Name() : "",
                        destination ? destination->Name() : "", material ? material->Name() : "",
                        pass, 0, Time::frameCount});
    DeviceTarget& target = destination ? destination->Target() : ScreenTarget();
    // The corners already span -1..1 and both matrices are identity, so the quad covers the whole
    // target. It is static because the item keeps only a pointer to it.
    static const DrawGeometry quad = [] {
        DrawGeometry g;
        g.vertices = {
            {{-1, -1, 0}, {0, 0}}, {{1, -1, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{-1, 1, 0}, {0, 1}}};
        g.indices = {0, 1, 2, 0, 2, 3};
        return g;
    }();
    DrawList list;
    DrawItem item;
    item.geometry = &quad;
    item.material = material ? material : &CopyMaterial();
    item.texture = source;
    // A blit replaces what is there, whatever the material's queue says.
    item.renderQueue = Shader::kGeometryQueue;
    item.pass = pass;
    list.Add(item);
    list.Sort();
    RenderDevice& device = RenderDevice::Get();
    device.BeginPass(target, {0, 0, target.Width(), target.Height()});
    device.Clear(nullptr, true);
    list.Execute(device, Matrix4x4::identity);
}

void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer,
                        Camera* camera, const MaterialPropertyBlock* properties) {
    // Logged before the null check, so a call without a mesh leaves an entry but queues nothing.
    TheLog().push_back({"DrawMesh", mesh ? mesh->Name() : "", "", material ? material->Name() : "",
                        -1, layer, Time::frameCount});
    if (!mesh) {
        return;
    }
    DrawRequest request;
    request.mesh = mesh;
    request.localToWorld = matrix;
    request.material = material;
    request.layer = layer;
    if (camera) {
        request.camera = camera;
        // The camera reference is weak, so this flag tells a camera destroyed before drawing from
        // none given; without it the mesh would then show in every camera.
        request.onlyForCamera = true;
    }
    if (properties) {
        // Copied because drawing happens after this call returns, when the caller may have changed
        // or freed its block.
        request.properties = std::make_shared<MaterialPropertyBlock>(*properties);
    }
    request.label = mesh->Name();
    DrawSubmissions::Submit(std::move(request));
}

const std::vector<GraphicsLogEntry>& Graphics::Log() {
    return TheLog();
}

void Graphics::ClearLog() {
    TheLog().clear();
}

}  // namespace orv::engine
