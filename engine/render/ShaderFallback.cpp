/*
 * Logs a warning once for each shader name it is given, remembering the reported names in a
 * process-wide static set.
 */
#include "engine/render/ShaderFallback.h"

#include <set>
#include <string>

#include "engine/Console.h"

namespace orv::engine {

void WarnShaderFallback(std::string_view name) {
    static std::set<std::string, std::less<>> warned;
    if (warned.count(name)) {
        return;
    }
    warned.emplace(name);
    Console::LogWarning("Shader not found, drawing with the fallback: " + std::string(name));
}

}  // namespace orv::engine
