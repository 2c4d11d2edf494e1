/*
 * Checks that Render runs the callbacks of the behaviours beside the camera in order, clears the
 * target as the clear flags say, and that ReadPixels copies from the active render texture. The
 * recorder reads a pixel of the target in its last callback, so the log proves both the order and
 * that the clear was done by then.
 */
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/Recorder.h"

namespace orv::engine {

namespace {

class CallbackRecorder : public Behaviour {
    ORV_TYPE(CallbackRecorder, Behaviour)
public:
    // Both pointers are borrowed and used without a check, so they must be set before the camera
    // renders.
    std::vector<std::string>* log = nullptr;
    RenderTexture* target = nullptr;

protected:
    void OnPreCull() override { log->push_back("OnPreCull"); }
    void OnPreRender() override { log->push_back("OnPreRender"); }
    void OnPostRender() override {
        log->push_back("OnPostRender:" + std::to_string(target->GetPixel32(0, 0).r));
    }
};

TEST(NativeCamera, RenderRunsTheCallbacksAroundTheClear) {
    Player player;
    SceneObject* object = SceneObject::Create("Cam");
    auto* camera = object->AddComponent<Camera>();
    auto* recorder = object->AddComponent<CallbackRecorder>();
    std::vector<std::string> log;
    auto target = std::make_shared<RenderTexture>(4, 2, 24);
    recorder->log = &log;
    recorder->target = target.get();

    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    camera->targetTexture = target;
    camera->Render();
    EXPECT_EQ((std::vector<std::string>{"OnPreCull", "OnPreRender", "OnPostRender:255"}), log);

    // Depth-only cameras keep what is there.
    auto* overlay = SceneObject::Create("Overlay")->AddComponent<Camera>();
    overlay->clearFlags = CameraClearFlags::Depth;
    // Green would show up in the pixel below if this camera cleared colour; the red of the first
    // camera has to remain.
    overlay->backgroundColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    overlay->targetTexture = target;
    overlay->Render();
    EXPECT_EQ(Color32(255, 0, 0, 255), target->GetPixel32(3, 1));

    // Read-back from the active target, clipped to both textures.
    Texture2D texture(3, 3);
    RenderTexture::active = target;
    // The area asks for 3 by 3 pixels from x = 2, but the target is only 4 by 2. Just 2 by 2
    // pixels are copied, and column 2 and row 2 of the texture keep their zeros.
    EXPECT_TRUE(ReadPixels(texture, Rect(2, 0, 3, 3), 0, 0));
    // The active target is shared state, so it is reset before the local target goes away.
    RenderTexture::active = nullptr;
    EXPECT_EQ(Color32(255, 0, 0, 255), texture.GetPixel32(1, 1));
    EXPECT_EQ(Color32(0, 0, 0, 0), texture.GetPixel32(2, 0));
    EXPECT_EQ(Color32(0, 0, 0, 0), texture.GetPixel32(0, 2));
}

}  // namespace

}  // namespace orv::engine
