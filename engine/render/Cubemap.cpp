/*
 * Holds six square faces in memory and presents them to the device as one strip, six faces wide.
 * Decode cuts such a strip into faces, and OnDevice joins them again on first use and after a
 * SetPixel. Device work happens in OnDevice alone, so decoding needs no device.
 */
#include "engine/render/Cubemap.h"

#include "engine/assets/ImageCodec.h"

namespace orv::engine {

Cubemap::Cubemap(int size) {
    size = std::max(size, 0);
    _width = size;
    _height = size;
    for (auto& face : _faces) {
        face.assign(static_cast<std::size_t>(size) * size, Color32(0, 0, 0, 255));
    }
}

std::shared_ptr<Cubemap> Cubemap::Decode(std::span<const std::uint8_t> data, std::string& error) {
    auto image = DecodeImage(data, error);
    if (!image) {
        return nullptr;
    }
    const int size = image->height;
    // The one height is the face size, so the width has to be exactly six times it; an empty image
    // is refused as well.
    if (size <= 0 || image->width != size * 6) {
        error = "a cubemap image must be six square faces side by side (width = 6 x height), not " +
                std::to_string(image->width) + "x" + std::to_string(image->height);
        return nullptr;
    }
    auto cube = std::make_shared<Cubemap>(size);
    for (int face = 0; face < 6; ++face) {
        auto& pixels = cube->_faces[static_cast<std::size_t>(face)];
        for (int y = 0; y < size; ++y) {
            // Skips y full strip rows, then the faces to the left: with size 2 the strip is 12
            // wide, and row 1 of face 1 starts at 12 + 2 = 14.
            const Color32* row =
                image->pixels.data() + static_cast<std::size_t>(y) * image->width + face * size;
            std::copy(row, row + size, pixels.begin() + static_cast<std::ptrdiff_t>(y) * size);
        }
    }
    return cube;
}

Color Cubemap::GetPixel(CubemapFace face, int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color(0, 0, 0, 0);
    }
    return _faces[static_cast<std::size_t>(face)][static_cast<std::size_t>(y) * _width + x];
}

void Cubemap::SetPixel(CubemapFace face, int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    _faces[static_cast<std::size_t>(face)][static_cast<std::size_t>(y) * _width + x] =
        Color32(color);
    // Only marks the upload as stale, so many edits cost one upload at the next OnDevice.
    _changed = true;
}

const DeviceTexture* Cubemap::OnDevice() const {
    if (_width <= 0) {
        return nullptr;
    }
    if (_device.Get() && !_changed) {
        return _device.Get();
    }
    const auto size = static_cast<std::size_t>(_width);
    std::vector<Color32> strip(size * 6 * size);
    for (std::size_t face = 0; face < 6; ++face) {
        for (std::size_t y = 0; y < size; ++y) {
            const Color32* row = _faces[face].data() + y * size;
            std::copy(row, row + size,
                      strip.begin() + static_cast<std::ptrdiff_t>(y * size * 6 + face * size));
        }
    }
    RenderDevice& device = RenderDevice::Get();
    // The size is fixed at construction, so an existing device texture fits and is refilled in
    // place.
    if (DeviceTexture* current = _device.Get()) {
        device.UpdateTexture(*current, strip.data());
    } else {
        _device.Reset(device.CreateTexture(_width * 6, _height, DeviceFormat::RGBA8, strip.data()));
    }
    _changed = false;
    return _device.Get();
}

}  // namespace orv::engine
