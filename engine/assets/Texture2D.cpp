#include "engine/assets/Texture2D.h"

#include <algorithm>

#include "engine/Console.h"
#include "engine/assets/ImageCodec.h"

namespace orv::engine {

Texture2D::Texture2D(int width, int height, TextureFormat format) : _format(format) {
    _width = std::clamp(width, 0, kMaxImageSide);
    _height = std::clamp(height, 0, kMaxImageSide);
    if (static_cast<std::int64_t>(_width) * _height > kMaxImagePixels) {
        _width = _height = 0;
    }
    _pixels.resize(static_cast<std::size_t>(_width) * _height);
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

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (_pixels.empty()) {
        return {};
    }
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[static_cast<std::size_t>(y) * _width + x];
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    Color32 pixel(color);
    if (_format == TextureFormat::Alpha8) {
        pixel = {255, 255, 255, pixel.a};
    }
    _pixels[static_cast<std::size_t>(y) * _width + x] = pixel;
}

const DeviceTexture* Texture2D::OnDevice() const {
    if (_pixels.empty()) {
        return nullptr;
    }
    RenderDevice& device = RenderDevice::Get();
    DeviceTexture* current = _device.Get();
    if (current && current->Width() == _width && current->Height() == _height) {
        if (_changed) {
            device.UpdateTexture(*current, _pixels.data());
        }
    } else {
        _device.Reset(device.CreateTexture(
            _width, _height,
            _format == TextureFormat::Alpha8 ? DeviceFormat::Alpha8 : DeviceFormat::RGBA8,
            _pixels.data()));
    }
    _changed = false;
    return _device.Get();
}

bool Texture2D::SetPixels32(std::vector<Color32> pixels) {
    if (pixels.size() != _pixels.size()) {
        return false;
    }
    _pixels = std::move(pixels);
    return true;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> data) {
    std::string error;
    auto image = DecodeImage(data, error);
    if (!image) {
        Console::LogError("Texture2D.LoadImage: " + error);
        return false;
    }
    _width = image->width;
    _height = image->height;
    _format = image->hasAlpha ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    _pixels = std::move(image->pixels);
    _changed = true;
    return true;
}

namespace {
Image AsImage(int width, int height, const std::vector<Color32>& pixels) {
    return Image{width, height, true, pixels};
}
}  // namespace

Bytes Texture2D::EncodeToPNG() const {
    std::string error;
    if (_pixels.empty()) {
        return {};
    }
    auto bytes = EncodePng(AsImage(_width, _height, _pixels), error);
    if (!bytes) {
        Console::LogError("Texture2D.EncodeToPNG: " + error);
        return {};
    }
    return std::move(*bytes);
}

Bytes Texture2D::EncodeToJPG(int quality) const {
    std::string error;
    if (_pixels.empty()) {
        return {};
    }
    auto bytes = EncodeJpeg(AsImage(_width, _height, _pixels), quality, error);
    if (!bytes) {
        Console::LogError("Texture2D.EncodeToJPG: " + error);
        return {};
    }
    return std::move(*bytes);
}

}  // namespace orv::engine
