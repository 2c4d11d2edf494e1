#pragma once
// Per-renderer shader values drawn on top of the material's, so renderers
// can share one material and still differ (colour, clip region, fade). A
// value type: a renderer keeps a copy of the block it is given.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"

namespace orv::engine {

class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float value) { Set(name, {value, 0, 0, 0}); }
    void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetColor(std::string_view name, const Color& value) { Set(name, Vector4(value)); }
    void SetVector(std::string_view name, const Vector4& value) { Set(name, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value) {
        _matrices[std::string(name)] = value;
    }
    void SetTexture(std::string_view name, Texture* texture) {
        _textures[std::string(name)] = texture;
    }

    // Zero (or null) for names the block does not hold.
    float GetFloat(std::string_view name) const { return GetVector(name).x; }
    int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(std::string_view name) const { return Color(GetVector(name)); }
    Vector4 GetVector(std::string_view name) const;
    Matrix4x4 GetMatrix(std::string_view name) const;
    Texture* GetTexture(std::string_view name) const;
    bool Has(std::string_view name) const;

    void Clear();
    bool isEmpty() const { return _values.empty() && _textures.empty() && _matrices.empty(); }

    // Every float, colour and vector as four numbers, by name.
    const std::map<std::string, Vector4, std::less<>>& Values() const { return _values; }
    const std::map<std::string, Matrix4x4, std::less<>>& Matrices() const { return _matrices; }
    const std::map<std::string, Ref<Texture>, std::less<>>& Textures() const { return _textures; }

    bool operator==(const MaterialPropertyBlock& other) const;

private:
    void Set(std::string_view name, const Vector4& value) { _values[std::string(name)] = value; }

    std::map<std::string, Vector4, std::less<>> _values;
    std::map<std::string, Matrix4x4, std::less<>> _matrices;
    std::map<std::string, Ref<Texture>, std::less<>> _textures;
};

}  // namespace orv::engine
