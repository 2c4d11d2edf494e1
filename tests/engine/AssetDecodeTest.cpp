/*
 * Checks image and sound decoding against files built in memory or in a temporary directory with
 * libpng, TurboJPEG and libsndfile, so no sample files are needed. The builders give each image
 * corner, half or sound channel a value that can be told apart, which lets a test catch flipped
 * rows or swapped channels. Other helpers alter a good file's header to claim a huge size. Refused
 * input must give a null result and a non-empty error text, and a failed load must leave an
 * existing texture unchanged.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Texture2D.h"
#include "tests/engine/AssetTestSupport.h"
#include "tests/support/TempDir.h"

namespace orv::engine {
namespace {

// A PNG written top row first, as every image file is: the top row is red,
// the bottom row blue.
Bytes TopDownPng(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = y == 0 ? 255 : 0;
            p[2] = y == height - 1 ? 255 : 0;
            // Green carries the column number, so a pixel also shows its x position; it would
            // repeat for images wider than 256.
            p[1] = static_cast<std::uint8_t>(x);
            p[3] = 200;
        }
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only works out how many bytes are needed. The second call does the
    // writing, and size then holds the length actually used.
    png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
    Bytes out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// The top half is white and the bottom half black, since lossy compression would blur single rows.
// At 16 by 16 the border falls between 8 by 8 blocks, so each block has one flat colour.
Bytes TopDownJpeg(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0);
    for (int y = 0; y < height / 2; ++y) {
        std::memset(&rgb[static_cast<std::size_t>(y) * width * 3], 255,
                    static_cast<std::size_t>(width) * 3);
    }
    tjhandle tj = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // TurboJPEG allocates the output because buffer is null, so the bytes are copied out before
    // tjFree gives it back. A pitch of 0 means tightly packed rows.
    tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size, TJSAMP_444, 95, 0);
    Bytes out(buffer, buffer + size);
    tjFree(buffer);
    tjDestroy(tj);
    return out;
}

TEST(Texture2DDecode, PngPixelZeroIsBottomLeft) {
    std::string error;
    auto texture = Texture2D::Decode(TopDownPng(3, 4), error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 4);
    EXPECT_EQ(texture->Format(), TextureFormat::RGBA32);
    // Pixel (0, 0) has the blue of the last row written and green 0 for column 0. Pixel (2, 3) has
    // the red of the first row and green 2 for column 2.
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(0, 0, 255, 200));
    EXPECT_EQ(texture->GetPixel32(2, 3), Color32(255, 2, 0, 200));

    // Encoding writes the top row first again.
    auto again = Texture2D::Decode(texture->EncodeToPNG(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->GetPixels32(), texture->GetPixels32());
}

TEST(Texture2DDecode, JpegDecodesBottomUpAndRoundTrips) {
    std::string error;
    auto texture = Texture2D::Decode(TopDownJpeg(16, 16), error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->Format(), TextureFormat::RGB24);
    // Rows 2 and 13 lie well inside the two halves, and the limits of 20 and 235 leave room for
    // compression error.
    EXPECT_LT(texture->GetPixel32(8, 2).r, 20) << "bottom half is black";
    EXPECT_GT(texture->GetPixel32(8, 13).r, 235) << "top half is white";

    Bytes jpeg = texture->EncodeToJPG(90);
    auto again = Texture2D::Decode(jpeg, error);
    ASSERT_TRUE(again) << error;
    EXPECT_GT(again->GetPixel32(8, 13).g, 235);
    EXPECT_LT(again->GetPixel32(8, 2).g, 20);
}

// The bitwise form of the CRC-32 that PNG uses, lowest bit first. It starts from all ones and
// inverts the result, so empty input gives 0.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the low bit from zero gives a mask of all ones when the bit is set and
            // zero otherwise, so the polynomial is mixed in without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Rewrites the IHDR size of a PNG and fixes its checksum, as a hostile file would.
Bytes WithPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // PNG numbers are big-endian: 60000 is 0xEA60 and is stored as 00 00 EA 60.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
        }
    };
    put(16, width);
    put(20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, so it
    // has to be computed after both sizes are in place.
    put(29, Crc32(png.data() + 12, 17));
    return png;
}

// Finds the first baseline frame header, the marker FF C0. Two length bytes and a precision byte
// follow it, then the height and after that the width. Without such a marker the data comes back
// unchanged. JPEG headers have no checksum to update.
Bytes WithJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

TEST(Texture2DDecode, HostileImagesFailCleanly) {
    Bytes png = TopDownPng(8, 8);
    Bytes jpeg = TopDownJpeg(16, 16);
    struct Case {
        const char* what;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not an image", assettest::ToBytes("GIF89a......")},
        {"truncated PNG", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"huge PNG", WithPngSize(png, 60000, 60000)},
        {"truncated JPEG", Bytes(jpeg.begin(), jpeg.begin() + 40)},
        {"huge JPEG", WithJpegSize(jpeg, 65000, 65000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh string for each case, so a message left by an earlier one cannot pass for this
        // one.
        std::string error;
        EXPECT_EQ(Texture2D::Decode(c.data, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    Texture2D texture(2, 2);
    assettest::ErrorLines errors;
    // Index 2 is the truncated PNG in the list above, so the order of the cases matters here.
    EXPECT_FALSE(texture.LoadImage(cases[2].data));
    EXPECT_EQ(texture.Width(), 2) << "a failed load leaves the texture as it was";
    EXPECT_EQ(errors.Take().size(), 1u);
    EXPECT_TRUE(texture.LoadImage(png));
    EXPECT_EQ(texture.Width(), 8);
}

// A sine tone written by libsndfile in the given container.
Bytes Tone(const test::TempDir& dir, int format, int channels, int frequency, int frames) {
    auto path = (dir / "tone").string();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Samples are interleaved by frame. Channels after the first carry the inverted tone,
            // so mixed-up channels show as a wrong sign.
            samples[static_cast<std::size_t>(i) * channels + c] =
                0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / frequency) * (c == 0 ? 1 : -1);
        }
    }
    sf_writef_float(file, samples.data(), frames);
    // Closing finishes the file on disk, so it must come before the file is read back.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(AudioClipDecode, ReadsFormatAndDecodesSamplesOnDemand) {
    test::TempDir dir;
    struct Case {
        const char* what;
        int format;
        float tolerance;
    };
    for (const Case& c : {Case{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.001f},
                          Case{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.001f},
                          Case{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.1f}}) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AudioClip::Decode(Blob(Tone(dir, c.format, 2, 22050, 11025)), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), 2);
        EXPECT_EQ(clip->Frequency(), 22050);
        EXPECT_EQ(clip->Samples(), 11025);
        EXPECT_NEAR(clip->Length(), 0.5f, 1e-4f);

        // Eight values are four stereo frames, and the offset counts frames, not single samples.
        // Frame 1000 is about -0.14 on the left and 0.14 on the right, so even the 0.1 tolerance
        // for Vorbis tells the channels apart.
        std::vector<float> window(8);
        ASSERT_TRUE(clip->GetData(window, 1000));
        const float expected = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * 1000 / 22050);
        EXPECT_NEAR(window[0], expected, c.tolerance);
        EXPECT_NEAR(window[1], -expected, c.tolerance);

        // Reading five frames from 11023 finds only two real ones, which fill entries 0 to 3.
        // Entry 4 is the first past the end, and the fill of 1.0 proves that the silence was
        // really written.
        std::vector<float> tail(10, 1.0f);
        ASSERT_TRUE(clip->GetData(tail, 11023));
        EXPECT_EQ(tail[4], 0.0f) << "past the end is silence";
    }
}

TEST(AudioClipDecode, BadSoundFilesAreRefused) {
    test::TempDir dir;
    Bytes wav = Tone(dir, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 800);
    // Nothing at all, a RIFF label with junk behind it, and a real WAV cut off after 20 bytes,
    // before any of its sound.
    for (const Bytes& data :
         {Bytes{}, assettest::ToBytes("RIFF....WAVEjunk"), Bytes(wav.begin(), wav.begin() + 20)}) {
        std::string error;
        EXPECT_EQ(AudioClip::Decode(Blob(data), error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace orv::engine
