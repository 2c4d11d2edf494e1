/*
 * Listens for presented frames for as long as the object lives. On a chosen frame the listener
 * reads the screen back, encodes it and writes the file before it returns, so capturing lengthens
 * that frame.
 */
#include "apps/orv/ScreenCapture.h"

#include <cstdio>
#include <fstream>

#include "engine/render/ReadPixels.h"
#include "engine/render/RenderPhase.h"

namespace orv {

ScreenCapture::ScreenCapture(std::filesystem::path folder, int every)
    : _folder(std::move(folder)), _every(every < 1 ? 1 : every) {
    std::filesystem::create_directories(_folder);
    _listener = engine::RenderPhase::AddPresentListener([this](int frame) { Capture(frame); });
}

ScreenCapture::~ScreenCapture() {
    // The listener holds this object's address and must not outlive it.
    engine::RenderPhase::RemovePresentListener(_listener);
}

std::string ScreenCapture::FileName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return name;
}

void ScreenCapture::Capture(int frame) {
    // With _every at 3, frames 3, 6 and 9 pass. The constructor's minimum of 1 keeps this from
    // dividing by zero.
    if (frame % _every != 0) {
        return;
    }
    const auto texture = engine::ReadScreen();
    const engine::Bytes png = texture->EncodeToPNG();
    // Released once encoded, so that a long capture does not pile up screen-sized textures.
    engine::Object::DestroyImmediate(texture.get());
    const std::filesystem::path path = _folder / FileName(frame);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
        std::fprintf(stderr, "orv run: cannot write the capture %s\n", path.string().c_str());
    }
}

}  // namespace orv
