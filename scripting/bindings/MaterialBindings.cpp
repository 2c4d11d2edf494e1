// Materials for the scripts. A material made by a script lives until it is
// destroyed (Object.Destroy).

#include <memory>

#include "engine/assets/CreatedAssets.h"
#include "engine/assets/Material.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

// Registers materials, with factories that make new ones and accessors that work by property name.
// Most methods are wrapped in lambdas to fix one signature for scripts: SetColor, for example, is
// called both with a colour alone and with a name and a colour, so a bare member pointer would be
// ambiguous.
void BindMaterial(bind::Registry& registry) {
    using engine::Color;
    using engine::Material;
    using engine::Matrix4x4;
    using engine::Texture;
    using engine::Vector4;
    using Name = const std::string&;
    // The mainTexture and color properties are short forms for single shader properties, so
    // writing color and calling SetColor with "_Color" concern the same value.
    registry.Class<Material>("Material", "A shader with its property values.")
        .Static(
            "New",
            [](engine::Shader* shader) {
                // A shared pointer held only by this lambda would free the material on return.
                // Keep takes it over and gives back the pointer that the script receives, so the
                // material outlives the call.
                return engine::CreatedAssets::Keep(std::make_shared<Material>(shader));
            },
            "A new material drawing with the shader.")
        .Static(
            "Copy",
            [](Material* original) -> Material* {
                // A nil original gives nil back; without this test the copy below would
                // dereference null.
                if (!original) {
                    return nullptr;
                }
                // The copy constructor makes a separate object, so later changes to the copy's own
                // values are not writes to the original.
                auto copy = std::make_shared<Material>(*original);
                // The name is set explicitly, so the copy bears the original's name whatever the
                // copy constructor does with it.
                copy->SetName(original->Name());
                // Ownership moves into Keep, as in New, and copy must not be used after this. A
                // script that makes many copies has to destroy them itself, since dropping its
                // reference does not end their life.
                return engine::CreatedAssets::Keep(std::move(copy));
            },
            "A new material with the same shader, values and keywords.")
        .Property("shader", &Material::GetShader, &Material::SetShader, "The shader it draws with.")
        .Property("renderQueue", &Material::RenderQueue, &Material::SetRenderQueue,
                  "The queue it draws in (-1: the shader's).")
        .Property("mainTexture", &Material::mainTexture, &Material::SetMainTexture,
                  "The \"_MainTex\" texture.")
        .Property(
            "color", &Material::color, [](Material& m, const Color& c) { m.SetColor(c); },
            "The \"_Color\" colour.")
        .ReadOnly("shaderKeywords", &Material::ShaderKeywords, "The keywords turned on.")
        .Method(
            "HasProperty", [](const Material& m, Name n) { return m.HasProperty(n); },
            "Whether it or its shader has the property.")
        .Method(
            "GetFloat", [](const Material& m, Name n) { return m.GetFloat(n); }, "A float value.")
        .Method(
            "SetFloat", [](Material& m, Name n, float v) { m.SetFloat(n, v); }, "Sets a float.")
        .Method(
            "GetInt", [](const Material& m, Name n) { return m.GetInt(n); }, "An integer value.")
        .Method(
            "SetInt", [](Material& m, Name n, int v) { m.SetInt(n, v); }, "Sets an integer.")
        .Method(
            "GetColor", [](const Material& m, Name n) { return m.GetColor(n); }, "A colour.")
        .Method(
            "SetColor", [](Material& m, Name n, const Color& v) { m.SetColor(n, v); },
            "Sets a colour.")
        .Method(
            "GetVector", [](const Material& m, Name n) { return m.GetVector(n); }, "A vector.")
        .Method(
            "SetVector", [](Material& m, Name n, const Vector4& v) { m.SetVector(n, v); },
            "Sets a vector.")
        .Method(
            "GetMatrix", [](const Material& m, Name n) { return m.GetMatrix(n); }, "A matrix.")
        .Method(
            "SetMatrix", [](Material& m, Name n, const Matrix4x4& v) { m.SetMatrix(n, v); },
            "Sets a matrix.")
        .Method(
            "GetTexture", [](const Material& m, Name n) { return m.GetTexture(n); },
            "A texture, or nil.")
        .Method(
            "SetTexture", [](Material& m, Name n, Texture* t) { m.SetTexture(n, t); },
            "Sets a texture.")
        .Method(
            "EnableKeyword", [](Material& m, Name k) { m.EnableKeyword(k); }, "Turns a keyword on.")
        .Method(
            "DisableKeyword", [](Material& m, Name k) { m.DisableKeyword(k); },
            "Turns a keyword off.")
        .Method(
            "IsKeywordEnabled", [](const Material& m, Name k) { return m.IsKeywordEnabled(k); },
            "Whether a keyword is on.");
}

}  // namespace orv
