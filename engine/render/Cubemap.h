#pragma once
// A cube texture: six square faces of one size (the scene's custom
// reflection, which the lit scene program samples). Packed from a ".cubemap"
// file: a PNG or JPEG strip of the six faces side by side, +X, -X, +Y, -Y,
// +Z, -Z from the left, so its width is six times its height. Each face is
// laid out as a cube map face seen from the centre: on +Z, +x is right and
// +y up. On the device it is that strip as one 2D texture. Main thread only,
// except Decode.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

enum class CubemapFace { PositiveX = 0, NegativeX, PositiveY, NegativeY, PositiveZ, NegativeZ };

class Cubemap final : public Texture {
    ORV_TYPE(Cubemap, Texture)
public:
    Cubemap() = default;
    // Every face `size` x `size`, black.
    explicit Cubemap(int size);

    // Null with the reason in `error` when the image is not a strip of six
    // square faces. Thread-safe.
    static std::shared_ptr<Cubemap> Decode(std::span<const std::uint8_t> data, std::string& error);

    // Pixel (0, 0) is a face's bottom left; outside reads transparent black.
    Color GetPixel(CubemapFace face, int x, int y) const;
    void SetPixel(CubemapFace face, int x, int y, const Color& color);

    // The strip of faces, uploaded again after SetPixel.
    const DeviceTexture* OnDevice() const override;

private:
    std::array<std::vector<Color32>, 6> _faces;
    mutable DeviceHandle<DeviceTexture> _device;
    mutable bool _changed = true;
};

}  // namespace orv::engine
