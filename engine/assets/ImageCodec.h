#pragma once
// PNG and JPEG coding for textures. The decoders are hardened: images can
// come from the network, so sizes are bounded before any pixel memory is
// taken and every library error ends in a clean failure.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Bytes.h"
#include "engine/math/Color.h"

namespace orv::engine {

enum class ImageKind { Png, Jpeg };

struct Image {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    // Rows from the bottom up: pixel (0, 0) is the bottom-left one.
    std::vector<Color32> pixels;
};

// Larger images are refused (either side, and the pixel count).
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 64LL * 1024 * 1024;

std::optional<ImageKind> SniffImage(std::span<const std::uint8_t> data);
// PNG or JPEG by content; nothing with the reason in `error`.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> data, std::string& error);
std::optional<Bytes> EncodePng(const Image& image, std::string& error);
// quality 1..100
std::optional<Bytes> EncodeJpeg(const Image& image, int quality, std::string& error);

}  // namespace orv::engine
