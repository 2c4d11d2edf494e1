#include "engine/render/RenderPhase.h"

#include <memory>
#include <vector>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/Graphics.h"
#include "engine/render/PostProcessPasses.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/render/WillRender.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

Event<void(int)>& PresentListeners() {
    static Event<void(int)> listeners;
    return listeners;
}

class LayerRenderer final : public CameraRenderer {
public:
    void RenderCamera(Camera& camera) override { RenderPhase::RenderCamera(camera); }
};

// Draws the camera into `target` with its own matrices and clear flags.
void DrawInto(Camera& camera, DeviceTarget& target, const Rect& pixels) {
    View view;
    view.target = &target;
    view.viewport = {static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                     static_cast<int>(pixels.width), static_cast<int>(pixels.height)};
    view.worldToCamera = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.culling = camera.cullingMatrix();
    if (Transform* transform = camera.GetTransform()) {
        view.position = transform->Position();
        view.forward = transform->Forward();
    }
    view.cullingMask = camera.cullingMask;
    view.camera = &camera;
    view.replacementShader = camera.replacementShader();
    view.replacementTag = camera.replacementTag();
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            view.clearColor = camera.backgroundColor;
            view.clearDepth = true;
            break;
        case CameraClearFlags::Depth:
            view.clearDepth = true;
            break;
        case CameraClearFlags::Nothing:
            view.clearDepth = false;
            break;
    }
    // Lists are reused from frame to frame (their storage is the costly
    // part); one per nesting level, as a post-image hook may render another
    // camera inside this one.
    static std::vector<std::unique_ptr<DrawList>> lists;
    static std::size_t depth = 0;
    if (lists.size() <= depth) {
        lists.push_back(std::make_unique<DrawList>());
    }
    DrawList& list = *lists[depth];
    ++depth;
    WillRender::Notify(view, *view.culling);
    CollectView(view, list);
    DrawView(view, list);
    --depth;
}

// Each frame starts from a black screen, so what no camera covers this frame
// (a partial viewport, disabled or depth-only cameras) shows no earlier one.
// One whole-target clear: no scissor, cheap even when a camera clears again.
void ClearScreen() {
    DeviceTarget& screen = ScreenTarget();
    RenderDevice& device = RenderDevice::Get();
    device.BeginPass(screen, {0, 0, screen.Width(), screen.Height()});
    const Color black(0, 0, 0, 1);
    device.Clear(&black, true);
}

}  // namespace

void RenderPhase::Install() {
    static LayerRenderer renderer;
    if (Camera::renderer() != &renderer) {
        Camera::SetRenderer(&renderer);
    }
}

void RenderPhase::RenderCamera(Camera& camera) {
    RenderTexture* texture = camera.targetTexture.Get();
    DeviceTarget& target = texture ? texture->Target() : ScreenTarget();
    const Rect pixels = camera.pixelRect();
    const PostProcessProfile* post = PostProcessPasses::For(camera);
    const bool depth = (camera.depthTextureMode & DepthTextureMode::Depth) != 0 ||
                       (post && PostProcessPasses::NeedsDepth(*post));
    if (!depth) {
        camera.ReleaseDepthTexture();
    }
    // The depth is taken before any pass draws, so passes and later draws
    // of the frame see this camera's scene depth.
    auto publishDepth = [&](const DeviceTarget& drawn) {
        DepthTexture& texture = camera.AcquireDepthTexture();
        if (texture.CopyFrom(drawn)) {
            texture.Publish(camera);
        }
    };
    if (!camera.onRenderImage && !post && (!depth || target.HasDepth())) {
        DrawInto(camera, target, pixels);
        if (depth) {
            publishDepth(target);
        }
        return;
    }
    // The volume's passes, then the hook, get the camera's image; the last
    // of them writes the destination. (A target without a depth buffer also
    // takes this road when depth is asked for: the image has one.)
    const int width = target.Width();
    const int height = target.Height();
    RenderTexture* source = RenderTexture::GetTemporary(width, height, 24);
    DrawInto(camera, source->Target(), pixels);
    if (depth) {
        publishDepth(source->Target());
    }
    auto hook = camera.onRenderImage;
    if (!hook && !post) {
        Graphics::Blit(source, texture);
        RenderTexture::ReleaseTemporary(source);
        return;
    }
    if (post) {
        RenderTexture* passed = hook ? RenderTexture::GetTemporary(width, height) : texture;
        PostProcessPasses::Run(*post, *source, passed);
        RenderTexture::ReleaseTemporary(source);
        source = hook ? passed : nullptr;
    }
    if (source) {
        hook(*source, texture);
        RenderTexture::ReleaseTemporary(source);
    }
}

void RenderPhase::RenderCameras() {
    Install();
    ResetRendererVisibility();
    // A camera's callbacks may destroy a later one.
    const std::vector<Camera*> cameras = Camera::allCameras();
    const std::vector<Ref<Camera>> refs(cameras.begin(), cameras.end());
    if (!cameras.empty() || RenderDevice::Started()) {
        ClearScreen();
    }
    for (const Ref<Camera>& camera : refs) {
        if (Camera* live = camera.Get()) {
            live->Render();
        }
    }
    if (RenderDevice::Started()) {
        RenderDevice::Get().Present();
    }
    DrawSubmissions::Clear();
    PresentListeners().Raise(Time::frameCount);
}

EventHandle RenderPhase::AddPresentListener(std::function<void(int frame)> listener) {
    return PresentListeners().Add(std::move(listener));
}

void RenderPhase::RemovePresentListener(EventHandle handle) {
    PresentListeners().Remove(handle);
}

}  // namespace orv::engine
