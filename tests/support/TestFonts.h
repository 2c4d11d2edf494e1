#pragma once
// Fonts for tests, copied from the system's Noto fonts (fonts-noto-core);
// tests put them into packages and bundles themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/text/Font.h"

namespace orv::test {

inline const char* const kLatinFont = "NotoSans-Regular.ttf";
inline const char* const kArabicFont = "NotoSansArabic-Regular.ttf";

inline std::filesystem::path SystemFontPath(const std::string& file) {
    return std::filesystem::path("/usr/share/fonts/truetype/noto") / file;
}

// The font file's bytes; empty when the font is not installed.
inline std::string ReadSystemFont(const std::string& file) {
    std::ifstream in(SystemFontPath(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The installed font decoded as a bundle would hand it over; a test fails
// (and gets null) when it is missing or does not decode.
inline std::shared_ptr<engine::Font> LoadSystemFont(const std::string& file) {
    const std::string bytes = ReadSystemFont(file);
    std::string error;
    auto font =
        engine::Font::Decode(engine::Blob(engine::Bytes(bytes.begin(), bytes.end())), error);
    EXPECT_NE(font, nullptr) << file << ": " << error;
    return font;
}

}  // namespace orv::test
