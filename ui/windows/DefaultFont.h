#pragma once
// The font the built-in windows use, built into the program (empty when the
// build machine had none).

#include <string_view>

namespace orv {

std::string_view DefaultFontBytes();
// Its Arabic companion (Noto Sans Arabic), for text that mixes the scripts.
std::string_view DefaultArabicFontBytes();

}  // namespace orv
