#pragma once
// The game language code ("en_us"), class-wide. It is chosen by the device
// utilities below the shell and read by the shell and the scripts, which name
// it OrvCore::GameLang; it lives here so that neither has to reach up for it.
// Main thread only.

#include <string>

namespace orv {

struct GameLangHolder {
    static inline std::string Value;
};

}  // namespace orv
