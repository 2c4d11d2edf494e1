#pragma once
// Material state: a shader (by name, found among loaded shaders), float,
// colour, vector and texture properties, keywords and a render queue.
// Values not set on the material read the shader's defaults.
//
// Document: {"shader": "UI/Default", "renderQueue": -1,
//            "floats": {"_Cutoff": 0.5}, "colors": {"_Color": [1, 0, 0, 1]},
//            "vectors": {"_Tiling": [2, 2, 0, 0]},
//            "textures": {"_MainTex": {"bundle": "ui/icons.bytes", "asset": "hero"},
//                         "_Mask": {"resource": "DefaultRes/mask"}},
//            "keywords": ["FOG_ON"]}
// Texture references are resolved when first read, against the bundles
// loaded then (the bundle loader loads dependencies first).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/Shader.h"
#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Material final : public Object {
    ORV_TYPE(Material, Object)
public:
    Material() = default;
    explicit Material(Shader* shader);
    // A copy has the same shader, values and keywords.
    Material(const Material& other) = default;

    // Null with the reason in `error` for a malformed document. Thread-safe.
    static std::shared_ptr<Material> Decode(std::string_view json, std::string& error);
    // A material a kind of renderer starts with (scripts see it as the
    // renderer's shared material): the caller keeps it for the process, and
    // Destroy refuses it, as every renderer of the kind draws with it. Copies
    // are ordinary materials.
    static std::shared_ptr<Material> MakeBuiltin(std::string_view shader, std::string name);

    const std::string& ShaderName() const { return _shaderName; }
    // Found by name when not set directly; null when no such shader is loaded.
    Shader* GetShader() const;
    void SetShader(Shader* shader);

    // The material's own queue, or the shader's when it is -1.
    int RenderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }

    bool HasProperty(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value) { _floats[std::string(name)] = value; }
    void SetMatrix(std::string_view name, const Matrix4x4& value) {
        _matrices[std::string(name)] = value;
    }
    Matrix4x4 GetMatrix(std::string_view name) const;
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value) { _colors[std::string(name)] = value; }
    Vector4 GetVector(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value) {
        _vectors[std::string(name)] = value;
    }
    // Null when unset or when the referenced asset is not loaded. Main thread.
    Texture* GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);
    std::vector<std::string> GetTexturePropertyNames() const;

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& ShaderKeywords() const { return _keywords; }

    // The "_MainTex" texture and its scale-offset ("_MainTex_ST").
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    // Every float, colour and vector the material sets, then its shader's
    // defaults, as four numbers by name (floats in x); earlier ones win.
    void AppendValues(std::vector<ShaderValue>& out) const;
    // Every matrix, and every texture that resolves (on the device), by name.
    void AppendMatrices(std::vector<ShaderMatrix>& out) const;
    void AppendTextures(std::vector<ShaderTexture>& out) const;
    bool HasMatrices() const { return !_matrices.empty(); }

protected:
    bool LivesWithOwner() const override { return _builtin.on; }
    const char* RefusedDestroy() const override {
        return "a built-in material cannot be destroyed; change or destroy a renderer's own "
               "copy (Renderer.material) instead";
    }

private:
    // Not copied: a copy of a built-in material is the copier's to destroy.
    struct BuiltinMark {
        bool on = false;
        BuiltinMark() = default;
        BuiltinMark(const BuiltinMark&) {}
        BuiltinMark& operator=(const BuiltinMark&) { return *this; }
    };

    struct TextureSlot {
        AssetReference reference;
        // Cached resolution; resolved again once the target is gone.
        mutable Ref<Texture> texture;
    };

    std::string _shaderName;
    Ref<Shader> _shader;
    int _renderQueue = -1;
    std::map<std::string, float, std::less<>> _floats;
    std::map<std::string, Color, std::less<>> _colors;
    std::map<std::string, Vector4, std::less<>> _vectors;
    std::map<std::string, TextureSlot, std::less<>> _textures;
    std::map<std::string, Matrix4x4, std::less<>> _matrices;
    std::vector<std::string> _keywords;
    BuiltinMark _builtin;
};

}  // namespace orv::engine
