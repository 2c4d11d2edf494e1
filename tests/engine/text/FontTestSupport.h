#pragma once
// The fonts the text tests lay out with, loaded from bytes as a bundle
// would hand them over.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/text/Font.h"
#include "tests/support/TestFonts.h"

namespace orv::engine::texttest {

inline const std::string kLatin = test::kLatinFont;
inline const std::string kArabic = test::kArabicFont;

inline const std::string& FontFile(const std::string& name) {
    static std::map<std::string, std::string> files;
    auto& bytes = files[name];
    if (bytes.empty()) {
        bytes = test::ReadSystemFont(name);
    }
    return bytes;
}

inline std::shared_ptr<Font> LoadFont(const std::string& name) {
    const std::string& bytes = FontFile(name);
    std::string error;
    auto font = Font::Decode(Blob(Bytes(bytes.begin(), bytes.end())), error);
    EXPECT_NE(font, nullptr) << name << ": " << error;
    return font;
}

}  // namespace orv::engine::texttest
