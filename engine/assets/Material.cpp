/*
 * Answers float, colour and vector reads in layers: the material's own maps first, then the
 * shader's defaults, then a neutral value. Decode fills the maps from JSON without looking up a
 * shader or texture; GetShader and GetTexture do that later, when read. The Append methods flatten
 * the same maps into lists for drawing and keep the same precedence. SetShader keeps the direct
 * reference and the name in step, so the name remains to search by when the reference reads null.
 */
#include "engine/assets/Material.h"

#include <algorithm>

#include "engine/assets/JsonValues.h"

namespace orv::engine {

Material::Material(Shader* shader) {
    SetShader(shader);
}

std::shared_ptr<Material> Material::MakeBuiltin(std::string_view shader, std::string name) {
    auto material = std::make_shared<Material>(Shader::Find(shader));
    material->SetName(std::move(name));
    // LivesWithOwner returns this mark. BuiltinMark's copy operations drop it, so a copy of this
    // material starts with it off.
    material->_builtin.on = true;
    return material;
}

Shader* Material::GetShader() const {
    if (Shader* shader = _shader.Get()) {
        return shader;
    }
    // The result is not stored: a decoded material searches on each call, and picks up its shader
    // once one of that name can be found.
    return _shaderName.empty() ? nullptr : Shader::Find(_shaderName);
}

void Material::SetShader(Shader* shader) {
    _shader = shader;
    _shaderName = shader ? shader->Name() : std::string();
    if (shader) {
        for (const std::string& keyword : shader->keywords) {
            EnableKeyword(keyword);
        }
    }
}

int Material::RenderQueue() const {
    // Zero counts as a queue of the material's own; a negative value, -1 by default, leaves the
    // choice to the shader.
    if (_renderQueue >= 0) {
        return _renderQueue;
    }
    Shader* shader = GetShader();
    return shader ? shader->RenderQueue() : Shader::kGeometryQueue;
}

bool Material::HasProperty(std::string_view name) const {
    // A texture slot counts even while its texture is null. Matrices are not looked at, so a name
    // given only to SetMatrix is reported only if the shader has it.
    if (_floats.count(name) || _colors.count(name) || _vectors.count(name) ||
        _textures.count(name)) {
        return true;
    }
    Shader* shader = GetShader();
    return shader && shader->HasProperty(name);
}

float Material::GetFloat(std::string_view name) const {
    // With _Cutoff at 0.5 here and 0.1 in the shader this returns 0.5; unset here, 0.1; in
    // neither, 0.
    if (auto it = _floats.find(name); it != _floats.end()) {
        return it->second;
    }
    Shader* shader = GetShader();
    if (shader) {
        if (auto it = shader->floats.find(std::string(name)); it != shader->floats.end()) {
            return it->second;
        }
    }
    return 0.0f;
}

Color Material::GetColor(std::string_view name) const {
    if (auto it = _colors.find(name); it != _colors.end()) {
        return it->second;
    }
    Shader* shader = GetShader();
    if (shader) {
        if (auto it = shader->colors.find(std::string(name)); it != shader->colors.end()) {
            return it->second;
        }
    }
    return Color();
}

Vector4 Material::GetVector(std::string_view name) const {
    if (auto it = _vectors.find(name); it != _vectors.end()) {
        return it->second;
    }
    Shader* shader = GetShader();
    if (shader) {
        if (auto it = shader->vectors.find(std::string(name)); it != shader->vectors.end()) {
            return it->second;
        }
    }
    return Vector4();
}

Texture* Material::GetTexture(std::string_view name) const {
    auto it = _textures.find(name);
    if (it == _textures.end()) {
        return nullptr;
    }
    const TextureSlot& slot = it->second;
    if (Texture* texture = slot.texture.Get()) {
        return texture;
    }
    if (slot.reference.Empty()) {
        return nullptr;
    }
    // Writes the slot's mutable cache from a const method. A failed lookup stores null, so the
    // next call tries again and can succeed once the asset is loaded.
    slot.texture = Cast<Texture>(slot.reference.Resolve(Texture::StaticType()));
    return slot.texture.Get();
}

Matrix4x4 Material::GetMatrix(std::string_view name) const {
    auto it = _matrices.find(name);
    return it == _matrices.end() ? Matrix4x4::identity : it->second;
}

void Material::AppendValues(std::vector<ShaderValue>& out) const {
    for (const auto& [name, value] : _floats) {
        out.push_back({name, {value, 0, 0, 0}});
    }
    for (const auto& [name, value] : _colors) {
        out.push_back({name, Vector4(value)});
    }
    for (const auto& [name, value] : _vectors) {
        out.push_back({name, value});
    }
    // Defaults are added even for names the material sets, so readers must take the first match:
    // _Cutoff at 0.5 over a default of 0.1 gives {0.5, 0, 0, 0} and later {0.1, 0, 0, 0}.
    if (const Shader* shader = GetShader()) {
        for (const auto& [name, value] : shader->floats) {
            out.push_back({name, {value, 0, 0, 0}});
        }
        for (const auto& [name, value] : shader->colors) {
            out.push_back({name, Vector4(value)});
        }
        for (const auto& [name, value] : shader->vectors) {
            out.push_back({name, value});
        }
    }
}

void Material::AppendMatrices(std::vector<ShaderMatrix>& out) const {
    for (const auto& [name, value] : _matrices) {
        out.push_back({name, value});
    }
}

void Material::AppendTextures(std::vector<ShaderTexture>& out) const {
    for (const auto& [name, slot] : _textures) {
        // GetTexture may fill this slot's cache but adds no map entry, so the iteration stays
        // valid.
        if (const Texture* texture = GetTexture(name)) {
            out.push_back({name, texture->OnDevice()});
        }
    }
}

void Material::SetTexture(std::string_view name, Texture* texture) {
    TextureSlot& slot = _textures[std::string(name)];
    // Without this, GetTexture would resolve the old reference again after a null is set or the
    // new texture is gone. A null texture still leaves the name in the map.
    slot.reference = {};
    slot.texture = texture;
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::vector<std::string> names;
    for (auto& [name, slot] : _textures) {
        names.push_back(name);
    }
    return names;
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) {
        _keywords.emplace_back(keyword);
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase(_keywords, keyword);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

// Fills a fresh material and returns it only when the whole document has passed; an early return
// drops the partly filled one.
std::shared_ptr<Material> Material::Decode(std::string_view text, std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a material document is a JSON object";
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    if (auto shader = doc->find("shader"); shader != doc->end()) {
        if (!shader->is_string()) {
            error = "\"shader\" is not a string";
            return nullptr;
        }
        // Stored directly because SetShader needs a shader that is already loaded.
        material->_shaderName = shader->get<std::string>();
    }
    if (auto queue = doc->find("renderQueue"); queue != doc->end()) {
        auto value = json::Int32(*queue);
        if (!value) {
            error = "\"renderQueue\" is not an integer";
            return nullptr;
        }
        material->_renderQueue = *value;
    }
    nlohmann::json floats, colors, vectors, textures, keywords;
    // The chain stops at the first failure, so error keeps that section's message. The flag is
    // true only for keywords, the one section read as a list.
    if (!json::Section(*doc, "floats", false, floats, error) ||
        !json::Section(*doc, "colors", false, colors, error) ||
        !json::Section(*doc, "vectors", false, vectors, error) ||
        !json::Section(*doc, "textures", false, textures, error) ||
        !json::Section(*doc, "keywords", true, keywords, error)) {
        return nullptr;
    }
    for (auto& [key, value] : floats.items()) {
        auto number = json::Number(value);
        if (!number) {
            error = "float " + key + " is not a number";
            return nullptr;
        }
        material->_floats[key] = *number;
    }
    for (auto& [key, value] : colors.items()) {
        auto color = json::ColorValue(value);
        if (!color) {
            error = "colour " + key + " is not [r, g, b] or [r, g, b, a]";
            return nullptr;
        }
        material->_colors[key] = *color;
    }
    for (auto& [key, value] : vectors.items()) {
        auto vector = json::Vector(value);
        if (!vector) {
            error = "vector " + key + " is not 2 to 4 numbers";
            return nullptr;
        }
        material->_vectors[key] = *vector;
    }
    for (auto& [key, value] : textures.items()) {
        TextureSlot slot;
        // A null value keeps the name with an empty slot: HasProperty sees it and GetTexture
        // returns null.
        if (!value.is_null()) {
            auto reference = json::Reference(value);
            if (!reference) {
                error = "texture " + key + " is not a bundle asset or a resource reference";
                return nullptr;
            }
            slot.reference = *reference;
        }
        material->_textures[key] = std::move(slot);
    }
    for (auto& value : keywords) {
        if (!value.is_string()) {
            error = "keywords are strings";
            return nullptr;
        }
        // Repeated keywords collapse here: ["FOG_ON", "FOG_ON"] enables one.
        material->EnableKeyword(value.get<std::string>());
    }
    return material;
}

}  // namespace orv::engine
