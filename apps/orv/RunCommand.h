#pragma once

#include <string>
#include <vector>

namespace orv {

// `orv run`: boots the first scene on the given package and data directory
// and runs frames until quit (or for --frames N). Returns the exit code.
int RunCommand(const std::vector<std::string>& args);

}  // namespace orv
