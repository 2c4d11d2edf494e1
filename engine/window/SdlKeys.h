#pragma once
// The engine's key codes for SDL's (SDL_Keycode values); keys the engine has
// no code for give KeyCode::None.

#include <cstdint>

#include "engine/Input.h"

namespace orv::engine {

KeyCode KeyCodeFromSdl(std::int32_t sdlKeycode);

}  // namespace orv::engine
