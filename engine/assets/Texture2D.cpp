/*
 * Keeps a texture's pixels in main memory, reads and writes them, converts them from and to image
 * files, and supplies the device copy used for drawing. The format decides which buffer is in use:
 * Alpha8 textures store one byte per pixel in _alpha, the others a Color32 per pixel in _pixels.
 * Both are row by row with index y * width + x, and their length has to match the size, as pixel
 * access relies on it.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/assets/ImageCodec.h"

namespace orv::engine {

Texture2D::Texture2D(int width, int height, TextureFormat format) : _format(format) {
    // Negative sides become 0 and long ones are cut to kMaxImageSide. If the area is still over
    // the limit, the texture ends up empty instead of being scaled down. The product is taken in
    // 64 bits so it cannot overflow an int.
    _width = std::clamp(width, 0, kMaxImageSide);
    _height = std::clamp(height, 0, kMaxImageSide);
    if (static_cast<std::int64_t>(_width) * _height > kMaxImagePixels) {
        _width = _height = 0;
    }
    const auto count = static_cast<std::size_t>(_width) * _height;
    if (_format == TextureFormat::Alpha8) {
        _alpha.resize(count);
    } else {
        _pixels.resize(count);
    }
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::span<const std::uint8_t> data,
                                             std::string& error) {
    auto image = DecodeImage(data, error);
    if (!image) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>();
    texture->_width = image->width;
    texture->_height = image->height;
    texture->_format = image->hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    texture->_pixels = std::move(image->pixels);
    return texture;
}

// Coordinates outside the texture read the nearest edge pixel: on a 4 by 4 texture, (-1, 9) reads
// (0, 3) at index 12. An empty texture has no edge to clamp to, so it returns early. Alpha8 pixels
// read as white with the stored alpha.
Color32 Texture2D::GetPixel32(int x, int y) const {
    if (_width <= 0 || _height <= 0) {
        return {};
    }
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const std::size_t i = static_cast<std::size_t>(y) * _width + x;
    return _format == TextureFormat::Alpha8 ? Color32(255, 255, 255, _alpha[i]) : _pixels[i];
}

// Returns a copy in either format, so changing the result does not affect the texture.
std::vector<Color32> Texture2D::GetPixels32() const {
    if (_format != TextureFormat::Alpha8) {
        return _pixels;
    }
    std::vector<Color32> pixels(_alpha.size());
    std::transform(_alpha.begin(), _alpha.end(), pixels.begin(),
                   [](std::uint8_t a) { return Color32(255, 255, 255, a); });
    return pixels;
}

// Unlike GetPixel32, positions outside are ignored, not clamped, so drawing past a border does not
// smear onto the edge pixels. An Alpha8 texture keeps only the colour's alpha.
void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(y) * _width + x;
    if (_format == TextureFormat::Alpha8) {
        _alpha[i] = Color32(color).a;
    } else {
        _pixels[i] = Color32(color);
    }
}

const DeviceTexture* Texture2D::OnDevice() const {
    if (_width <= 0 || _height <= 0) {
        return nullptr;
    }
    const bool alpha8 = _format == TextureFormat::Alpha8;
    // Must point at the buffer that belongs to the format, because the other one is not filled.
    const void* pixels = alpha8 ? static_cast<const void*>(_alpha.data()) : _pixels.data();
    RenderDevice& device = RenderDevice::Get();
    DeviceTexture* current = _device.Get();
    if (current && current->Width() == _width && current->Height() == _height) {
        if (_changed) {
            device.UpdateTexture(*current, pixels);
        }
    } else {
        _device.Reset(device.CreateTexture(
            _width, _height, alpha8 ? DeviceFormat::Alpha8 : DeviceFormat::RGBA8, pixels));
    }
    // Cleared after creation as well as after an update, since a new device texture already
    // received the current pixels; otherwise the next call would upload them again.
    _changed = false;
    return _device.Get();
}

// The array must hold exactly width * height pixels, 16 for a 4 by 4 texture; otherwise nothing
// changes and the result is false. The Alpha8 branch depends on this check, as it writes into
// _alpha without resizing it.
bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != static_cast<std::size_t>(_width) * _height) {
        return false;
    }
    if (_format == TextureFormat::Alpha8) {
        std::transform(pixels.begin(), pixels.end(), _alpha.begin(),
                       [](const Color32& pixel) { return pixel.a; });
    } else {
        _pixels = std::move(pixels);
    }
    return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
    std::string error;
    auto image = DecodeImage(data, error);
    // Members are touched only after decoding succeeds, so a failed load leaves the previous image
    // in place.
    if (!image) {
        Console::LogError("Texture2D.LoadImage: " + error);
        return false;
    }
    _width = image->width;
    _height = image->height;
    // The image decides the format, so an Alpha8 texture turns into a colour one here and its
    // alpha buffer is released below.
    _format = image->hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    _pixels = std::move(image->pixels);
    _alpha = {};
    _changed = true;
    return true;
}

namespace {
// Flags alpha as present whatever the texture's format, so RGB24 textures go to the encoders that
// way too.
Image AsImage(int width, int height, std::vector<Color32> pixels) {
    return Image{width, height, true, std::move(pixels)};
}
}  // namespace

// Empty bytes mean either a texture without pixels, which is not logged, or an encoder failure,
// which is.
Bytes Texture2D::EncodeToPNG() const {
    std::string error;
    if (_width <= 0 || _height <= 0) {
        return {};
    }
    auto bytes = EncodePng(AsImage(_width, _height, GetPixels32()), error);
    if (!bytes) {
        Console::LogError("Texture2D.EncodeToPNG: " + error);
        return {};
    }
    // The explicit move is needed because returning the content of an optional would otherwise
    // copy the bytes.
    return std::move(*bytes);
}

// Follows the same steps as EncodeToPNG, passing the quality on to EncodeJpeg unchanged.
Bytes Texture2D::EncodeToJPG(int quality) const {
    std::string error;
    if (_width <= 0 || _height <= 0) {
        return {};
    }
    auto bytes = EncodeJpeg(AsImage(_width, _height, GetPixels32()), quality, error);
    if (!bytes) {
        Console::LogError("Texture2D.EncodeToJPG: " + error);
        return {};
    }
    return std::move(*bytes);
}

}  // namespace orv::engine
