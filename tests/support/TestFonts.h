#pragma once
// Fonts for tests, copied from the system's Noto fonts (fonts-noto-core);
// tests put them into packages and bundles themselves.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace orv::test
