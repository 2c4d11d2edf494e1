/*
 * Translates SDL key codes to the engine's through one hash table, built on the first lookup and
 * read-only after that. Keys that follow no run are listed one by one, three loops fill in the
 * rest, and a code absent from the table comes out as KeyCode::None.
 */
#include "engine/window/SdlKeys.h"

#include <SDL2/SDL_keycode.h>

#include <unordered_map>

namespace orv::engine {

namespace {

const std::unordered_map<std::int32_t, KeyCode>& Table() {
    static const std::unordered_map<std::int32_t, KeyCode> table = [] {
        std::unordered_map<std::int32_t, KeyCode> keys = {
            {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_TAB, KeyCode::Tab},
            {SDLK_RETURN, KeyCode::Return},       {SDLK_KP_ENTER, KeyCode::Return},
            {SDLK_ESCAPE, KeyCode::Escape},       {SDLK_SPACE, KeyCode::Space},
            {SDLK_DELETE, KeyCode::Delete},       {SDLK_UP, KeyCode::UpArrow},
            {SDLK_DOWN, KeyCode::DownArrow},      {SDLK_LEFT, KeyCode::LeftArrow},
            {SDLK_RIGHT, KeyCode::RightArrow},    {SDLK_LSHIFT, KeyCode::LeftShift},
            {SDLK_RSHIFT, KeyCode::RightShift},   {SDLK_LCTRL, KeyCode::LeftControl},
            {SDLK_RCTRL, KeyCode::RightControl},  {SDLK_LALT, KeyCode::LeftAlt},
            {SDLK_RALT, KeyCode::RightAlt},       {SDLK_MENU, KeyCode::Menu},
            {SDLK_APPLICATION, KeyCode::Menu},
        };
        // Letters, digits and function keys run in order in both sets.
        for (int i = 0; i < 26; ++i) {
            // The offset holds while both sets keep their letters consecutive: i = 2 pairs SDLK_c
            // with the code two after KeyCode::A.
            keys[SDLK_a + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
        }
        for (int i = 0; i < 10; ++i) {
            keys[SDLK_0 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
        }
        for (int i = 0; i < 12; ++i) {
            keys[SDLK_F1 + i] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
        }
        return keys;
    }();
    return table;
}

}  // namespace

// Keypad digits have SDL codes apart from SDLK_0 to SDLK_9, so they give None, as F13 and above
// do.
KeyCode KeyCodeFromSdl(std::int32_t sdlKeycode) {
    auto it = Table().find(sdlKeycode);
    return it == Table().end() ? KeyCode::None : it->second;
}

}  // namespace orv::engine
