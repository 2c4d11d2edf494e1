#pragma once
// The one size rule for textures and render targets whose size a script
// chose: each side from 1 to the largest the device reports
// (SystemInfo::maxTextureSize). Checked before anything is allocated.

#include <string>

namespace orv::engine {

// The largest side the device makes a texture with.
int MaxTextureSide();

// False with the reason in `error` when `width` x `height` breaks the rule.
bool CheckTextureSize(int width, int height, std::string& error);

}  // namespace orv::engine
