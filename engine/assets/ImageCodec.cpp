/*
 * Converts PNG and JPEG bytes to bottom-up RGBA pixels and back, through libpng's simplified API
 * and TurboJPEG. DecodeImage picks a decoder by the leading bytes; the decoder reads the header,
 * checks the size, and only then allocates and decodes. The encoders check the image's size and
 * pixel count before a library sees it. A failure returns nothing and puts the reason in `error`.
 */
#include "engine/assets/ImageCodec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/Format.h"

namespace orv::engine {

namespace {

static_assert(sizeof(Color32) == 4, "pixels are handed to the codecs as RGBA bytes");

bool SizeAllowed(std::int64_t width, std::int64_t height, std::string& error) {
    // The sides are tested before the product, which bounds it well inside 64 bits. 8192x8192 is
    // exactly 67,108,864 pixels and passes; 16384x16384 passes the side test but has 268,435,456
    // pixels and is refused.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width * height > kMaxImagePixels) {
        error = Format("image size {0}x{1} is out of range", width, height);
        return false;
    }
    return true;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> data, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        error = Format("bad PNG: {0}", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (!SizeAllowed(png.width, png.height, error)) {
        // Reading the header leaves libpng state attached to `png`, so an exit before the
        // finishing read has to free it. A successful finishing read releases it by itself.
        png_image_free(&png);
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Must come before the format is overwritten: RGBA carries the alpha flag, so afterwards every
    // file would seem to have alpha.
    image.hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // This is the start of the buffer even though the stride is negative; libpng moves to the last
    // row itself. The stride depends on the format set above: 100 RGBA pixels make 400 bytes,
    // passed as -400.
    auto* rowZero = reinterpret_cast<std::uint8_t*>(image.pixels.data());
    // A negative stride writes the file's top row last: bottom-up order.
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    if (!png_image_finish_read(&png, nullptr, rowZero, stride, nullptr)) {
        error = Format("bad PNG: {0}", png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

// Owns a TurboJPEG handle, so every return path destroys it. Copying is deleted because two owners
// would destroy it twice; a null handle is allowed.
struct TjHandle {
    tjhandle handle;
    explicit TjHandle(tjhandle h) : handle(h) {}
    ~TjHandle() {
        if (handle) {
            tjDestroy(handle);
        }
    }
    TjHandle(const TjHandle&) = delete;
    TjHandle& operator=(const TjHandle&) = delete;
};

std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> data, std::string& error) {
    TjHandle tj(tjInitDecompress());
    if (!tj.handle) {
        error = "JPEG decoder unavailable";
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    // unsigned long has 32 bits on some platforms, where the cast would cut a larger size short.
    if (data.size() > 0xFFFFFFFFul ||
        tjDecompressHeader3(tj.handle, data.data(), static_cast<unsigned long>(data.size()), &width,
                            &height, &subsampling, &colorspace) != 0) {
        error = Format("bad JPEG: {0}", tjGetErrorStr2(tj.handle));
        return std::nullopt;
    }
    if (!SizeAllowed(width, height, error)) {
        return std::nullopt;
    }
    Image image;
    image.width = width;
    image.height = height;
    // hasAlpha stays false, as JPEG stores no alpha; TurboJPEG fills the alpha byte with 255.
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    // TJFLAG_LIMITSCANS stops progressive files built to take forever.
    const int flags = TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS;
    // A pitch of 0 means tightly packed rows. A non-zero result that is only a warning keeps the
    // image, so a slightly damaged file still loads.
    if (tjDecompress2(tj.handle, data.data(), static_cast<unsigned long>(data.size()),
                      reinterpret_cast<unsigned char*>(image.pixels.data()), width, 0, height,
                      TJPF_RGBA, flags) != 0 &&
        tjGetErrorCode(tj.handle) != TJERR_WARNING) {
        error = Format("bad JPEG: {0}", tjGetErrorStr2(tj.handle));
        return std::nullopt;
    }
    return image;
}

bool CheckImage(const Image& image, std::string& error) {
    if (!SizeAllowed(image.width, image.height, error)) {
        return false;
    }
    // The codecs trust the stated size, so a shorter vector would be read past its end: 2x3 needs
    // exactly 6 pixels.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        error = "pixel count does not match the size";
        return false;
    }
    return true;
}

}  // namespace

std::optional<ImageKind> SniffImage(std::span<const std::uint8_t> data) {
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is tested before the bytes, so empty or short data matches neither kind.
    if (data.size() >= sizeof kPng && std::equal(kPng, kPng + sizeof kPng, data.begin())) {
        return ImageKind::Png;
    }
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ImageKind::Jpeg;
    }
    return std::nullopt;
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> data, std::string& error) {
    // The fallback of -1 matches no case, so unknown data drops to the error below the switch.
    switch (SniffImage(data).value_or(static_cast<ImageKind>(-1))) {
        case ImageKind::Png:
            return DecodePng(data, error);
        case ImageKind::Jpeg:
            return DecodeJpeg(data, error);
    }
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

std::optional<Bytes> EncodePng(const Image& image, std::string& error) {
    if (!CheckImage(image, error)) {
        return std::nullopt;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(png));
    png_alloc_size_t size = 0;
    const void* pixels = image.pixels.data();
    // With a null buffer libpng only reports the size needed; the second call writes into memory
    // of that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, stride, nullptr)) {
        error = Format("PNG encoding failed: {0}", png.message);
        return std::nullopt;
    }
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels, stride, nullptr)) {
        error = Format("PNG encoding failed: {0}", png.message);
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

std::optional<Bytes> EncodeJpeg(const Image& image, int quality, std::string& error) {
    if (!CheckImage(image, error)) {
        return std::nullopt;
    }
    TjHandle tj(tjInitCompress());
    if (!tj.handle) {
        error = "JPEG encoder unavailable";
        return std::nullopt;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result =
        tjCompress2(tj.handle, reinterpret_cast<const unsigned char*>(image.pixels.data()),
                    image.width, 0, image.height, TJPF_RGBA, &buffer, &size, TJSAMP_420,
                    std::clamp(quality, 1, 100), TJFLAG_BOTTOMUP);
    // TurboJPEG allocated the buffer, so tjFree has to release it, on failure as well. The bytes
    // are copied out before that happens.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(buffer, &tjFree);
    if (result != 0) {
        error = Format("JPEG encoding failed: {0}", tjGetErrorStr2(tj.handle));
        return std::nullopt;
    }
    return Bytes(buffer, buffer + size);
}

}  // namespace orv::engine
