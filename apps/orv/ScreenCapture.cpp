#include "apps/orv/ScreenCapture.h"

#include <cstdio>
#include <fstream>

#include "engine/Screen.h"
#include "engine/assets/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderPhase.h"
#include "engine/render/RenderTexture.h"

namespace orv {

ScreenCapture::ScreenCapture(std::filesystem::path folder, int every)
    : _folder(std::move(folder)), _every(every < 1 ? 1 : every) {
    std::filesystem::create_directories(_folder);
    _listener = engine::RenderPhase::AddPresentListener([this](int frame) { Capture(frame); });
}

ScreenCapture::~ScreenCapture() {
    engine::RenderPhase::RemovePresentListener(_listener);
}

std::string ScreenCapture::FileName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return name;
}

void ScreenCapture::Capture(int frame) {
    if (frame % _every != 0) {
        return;
    }
    using engine::Screen;
    engine::Texture2D texture(Screen::width, Screen::height, engine::TextureFormat::RGBA32);
    const engine::Ref<engine::RenderTexture> active = engine::RenderTexture::active;
    engine::RenderTexture::active = nullptr;
    engine::ReadPixels(
        texture,
        engine::Rect(0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)),
        0, 0);
    engine::RenderTexture::active = active;
    const engine::Bytes png = texture.EncodeToPNG();
    const std::filesystem::path path = _folder / FileName(frame);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        std::fprintf(stderr, "orv run: cannot write the capture %s\n", path.string().c_str());
    }
}

}  // namespace orv
