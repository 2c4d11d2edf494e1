// Shaders for the scripts: lookup by name (bundle shaders, then the
// built-in ones) and the values and keywords every material sees.

#include "engine/assets/Shader.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Find gives nil for an unknown name, so check the result before use. The global setters and
// keyword switches are static and reach every material at once, yet a material's own value wins:
// after SetGlobalFloat with 2, a material without its own value sees 2, while one that set 5 keeps
// 5. Leftover globals therefore affect later drawing until they are set again.
void BindShader(bind::Registry& registry) {
    using engine::Shader;
    // The getters report an unset global as 0, clear or zero, so a script cannot tell it from one
    // set to that same value. Textures have a setter here but no getter, so a script that needs
    // the texture again must keep it. The lambdas around the static calls fix the parameter types,
    // such as Color against Vector4, that each entry accepts.
    registry.Class<Shader>("Shader", "A GPU program with its property defaults.")
        .ReadOnly("renderQueue", &Shader::RenderQueue, "The queue its materials draw in.")
        .Method(
            "HasProperty", [](const Shader& s, const std::string& n) { return s.HasProperty(n); },
            "Whether it has a default for the property.")
        .Static(
            "Find", [](const std::string& name) { return Shader::Find(name); },
            "A loaded or built-in shader by name, or nil.")
        .Static(
            "SetGlobalFloat", [](const std::string& n, float v) { Shader::SetGlobalFloat(n, v); },
            "A float every material sees unless it sets its own.")
        .Static(
            "SetGlobalColor",
            [](const std::string& n, const engine::Color& v) { Shader::SetGlobalColor(n, v); },
            "A colour every material sees unless it sets its own.")
        .Static(
            "SetGlobalVector",
            [](const std::string& n, const engine::Vector4& v) { Shader::SetGlobalVector(n, v); },
            "A vector every material sees unless it sets its own.")
        .Static(
            "SetGlobalTexture",
            [](const std::string& n, engine::Object* t) { Shader::SetGlobalTexture(n, t); },
            "A texture every material sees unless it sets its own.")
        .Static(
            "GetGlobalFloat", [](const std::string& n) { return Shader::GetGlobalFloat(n); },
            "A global float (0 when unset).")
        .Static(
            "GetGlobalColor", [](const std::string& n) { return Shader::GetGlobalColor(n); },
            "A global colour (clear when unset).")
        .Static(
            "GetGlobalVector", [](const std::string& n) { return Shader::GetGlobalVector(n); },
            "A global vector (zero when unset).")
        .Static(
            "EnableKeyword", [](const std::string& k) { Shader::EnableKeyword(k); },
            "Turns a global keyword on.")
        .Static(
            "DisableKeyword", [](const std::string& k) { Shader::DisableKeyword(k); },
            "Turns a global keyword off.")
        .Static(
            "IsKeywordEnabled", [](const std::string& k) { return Shader::IsKeywordEnabled(k); },
            "Whether a global keyword is on.");
}

}  // namespace orv
