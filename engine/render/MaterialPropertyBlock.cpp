/*
 * Looks names up in three separate maps, so one name can hold a vector, a matrix and a texture at
 * once.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace orv::engine {

Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
    // Using find keeps a read from adding the name, which would change isEmpty and equality.
    auto it = _values.find(name);
    return it == _values.end() ? Vector4() : it->second;
}

Matrix4x4 MaterialPropertyBlock::GetMatrix(std::string_view name) const {
    auto it = _matrices.find(name);
    return it == _matrices.end() ? Matrix4x4() : it->second;
}

Texture* MaterialPropertyBlock::GetTexture(std::string_view name) const {
    auto it = _textures.find(name);
    return it == _textures.end() ? nullptr : it->second.Get();
}

bool MaterialPropertyBlock::Has(std::string_view name) const {
    // True if at least one map holds the name, even with a null texture.
    return _values.count(name) || _matrices.count(name) || _textures.count(name);
}

void MaterialPropertyBlock::Clear() {
    _values.clear();
    _matrices.clear();
    _textures.clear();
}

bool MaterialPropertyBlock::operator==(const MaterialPropertyBlock& other) const {
    return _values == other._values && _matrices == other._matrices && _textures == other._textures;
}

}  // namespace orv::engine
