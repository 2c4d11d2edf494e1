#pragma once
// The fallback for shaders that cannot be found: drawing goes on in
// magenta, and each unknown name is reported once per process.

#include <string_view>

namespace orv::engine {

// Logs "Shader not found, drawing with the fallback: <name>" the first time
// a name is given. Main thread only.
void WarnShaderFallback(std::string_view name);

}  // namespace orv::engine
