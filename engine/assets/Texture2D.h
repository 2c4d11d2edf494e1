#pragma once
// A texture with its pixels in memory and a copy on the device that Apply
// refreshes (uploaded when next drawn). Pixel (0, 0) is the bottom-left
// pixel. PNG and JPEG files decode into it and it encodes to both; decoding
// is safe for files from the network.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Bytes.h"
#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

// Alpha8 keeps alpha only, one byte a pixel: it reads and draws as white
// with that alpha.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5 };

class Texture2D final : public Texture {
    ORV_TYPE(Texture2D, Texture)
public:
    Texture2D() = default;
    // Transparent black pixels; sizes are clamped to 0..kMaxImageSide.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    // A texture from PNG or JPEG bytes; null with the reason in `error`.
    static std::shared_ptr<Texture2D> Decode(std::span<const std::uint8_t> data,
                                             std::string& error);

    // The format the pixels came in (RGBA32 for PNG with alpha, RGB24 for
    // PNG without and for JPEG). Alpha8 keeps one byte a pixel; the others
    // keep a Color32 each.
    TextureFormat Format() const { return _format; }

    // Out-of-range coordinates are clamped to the edge; an empty texture
    // reads clear.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    void SetPixel(int x, int y, const Color& color);
    // Row by row from the bottom (a copy: Alpha8 pixels read as white).
    std::vector<Color32> GetPixels32() const;
    // False (texture unchanged) when the count is not width * height. An
    // Alpha8 texture keeps only their alpha.
    bool SetPixels32(std::vector<Color32> pixels);
    // The bytes its pixels take in memory.
    std::size_t PixelMemory() const { return _alpha.size() + _pixels.size() * sizeof(Color32); }
    // Pixels set since the last Apply reach the device when the texture is
    // next drawn.
    void Apply() { _changed = true; }
    // Replaces size, format and pixels with those of a PNG or JPEG file. On
    // failure the texture is unchanged and false is returned.
    bool LoadImage(std::span<const std::uint8_t> data);

    // Empty when the texture has no pixels.
    Bytes EncodeToPNG() const;
    Bytes EncodeToJPG(int quality = 75) const;

    const DeviceTexture* OnDevice() const override;

private:
    TextureFormat _format = TextureFormat::RGBA32;
    // Exactly one of the two holds the pixels: _alpha for Alpha8.
    std::vector<Color32> _pixels;
    std::vector<std::uint8_t> _alpha;
    mutable DeviceHandle<DeviceTexture> _device;
    mutable bool _changed = true;
};

}  // namespace orv::engine
