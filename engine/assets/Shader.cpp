/*
 * Builds shaders from JSON documents, keeps a process-wide table for finding them by name, and
 * holds the values, textures and keywords shared by materials. Decode takes its program, pass list
 * and queue from a built-in shader, lays the document's own entries over them, and registers the
 * result only once the whole document has been accepted. Find searches that table before the
 * built-in shaders. The table has its own mutex because decoding may happen off the main thread,
 * while the globals have no lock and belong to the main thread.
 */
#include "engine/assets/Shader.h"

#include <mutex>

#include "engine/assets/JsonValues.h"
#include "engine/render/BuiltinShaders.h"

namespace orv::engine {

namespace {
// Holds weak references, so being findable does not keep a shader alive. The mutex guards the
// vector in both Register and Find.
struct ShaderTable {
    std::mutex mutex;
    std::vector<std::weak_ptr<Shader>> shaders;
};
ShaderTable& Table() {
    static ShaderTable table;
    return table;
}

// Floats, colours and vectors share the one `values` map, so a name has a single value whichever
// setter wrote it last. Textures live in a separate map and may reuse such a name. The transparent
// comparator std::less<> lets lookups take a string_view without building a string.
struct Globals {
    std::map<std::string, Vector4, std::less<>> values;
    std::map<std::string, Ref<Object>, std::less<>> textures;
    std::set<std::string, std::less<>> keywords;
};
Globals& TheGlobals() {
    static Globals globals;
    return globals;
}
}  // namespace

// Stored in x with the rest zero, which is where GetGlobalFloat reads it. Setting 0.5 stores (0.5,
// 0, 0, 0); a later SetGlobalVector of (1, 2, 3, 4) under that name makes the float read 1.
void Shader::SetGlobalFloat(std::string_view name, float value) {
    TheGlobals().values[std::string(name)] = {value, 0, 0, 0};
}
void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    TheGlobals().values[std::string(name)] = Vector4(value);
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
    TheGlobals().values[std::string(name)] = value;
}
void Shader::SetGlobalTexture(std::string_view name, Object* texture) {
    TheGlobals().textures[std::string(name)] = texture;
}
float Shader::GetGlobalFloat(std::string_view name) {
    return GetGlobalVector(name).x;
}
Color Shader::GetGlobalColor(std::string_view name) {
    return Color(GetGlobalVector(name));
}
// A name that was never set gives a default-constructed vector and is not added to the map, so
// GlobalValues lists only names that were really set. The float and colour getters go through here
// and inherit this.
Vector4 Shader::GetGlobalVector(std::string_view name) {
    const auto& values = TheGlobals().values;
    auto it = values.find(name);
    return it == values.end() ? Vector4() : it->second;
}
Object* Shader::GetGlobalTexture(std::string_view name) {
    const auto& textures = TheGlobals().textures;
    auto it = textures.find(name);
    return it == textures.end() ? nullptr : it->second.Get();
}
const std::map<std::string, Vector4, std::less<>>& Shader::GlobalValues() {
    return TheGlobals().values;
}
const std::map<std::string, Ref<Object>, std::less<>>& Shader::GlobalTextures() {
    return TheGlobals().textures;
}
const std::set<std::string, std::less<>>& Shader::GlobalKeywords() {
    return TheGlobals().keywords;
}

// With two passes, 0 and 1 pick from the list, while -1 and 2 fall back to the single program.
// That may itself be empty, so callers have to handle no program.
std::optional<DeviceProgram> Shader::PassProgram(int pass) const {
    if (pass >= 0 && static_cast<std::size_t>(pass) < _passes.size()) {
        return _passes[static_cast<std::size_t>(pass)];
    }
    return _program;
}
// Keywords form a set, not a count: enabling one twice changes nothing, and a single
// DisableKeyword turns it off.
void Shader::EnableKeyword(std::string_view keyword) {
    TheGlobals().keywords.emplace(keyword);
}
void Shader::DisableKeyword(std::string_view keyword) {
    auto& keywords = TheGlobals().keywords;
    // Looked up first and erased by iterator, since erasing by key would need a std::string built
    // from the view.
    if (auto it = keywords.find(keyword); it != keywords.end()) {
        keywords.erase(it);
    }
}
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return TheGlobals().keywords.count(keyword) > 0;
}
// Clears textures along with values and keywords. References handed out by GlobalValues and its
// siblings still refer to the same containers, now empty, but iterators into them are invalidated.
void Shader::ResetGlobals() {
    TheGlobals() = Globals();
}

void Shader::Register(const std::shared_ptr<Shader>& shader) {
    ShaderTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Dropping expired entries on each registration keeps the table from growing as shaders are
    // loaded and released.
    std::erase_if(table.shaders, [](const std::weak_ptr<Shader>& s) { return s.expired(); });
    table.shaders.push_back(shader);
}

Shader* Shader::Find(std::string_view name) {
    ShaderTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Walks from the newest entry back, so a later shader hides an earlier one of the same name.
    // If two are called "UI/Default", the second is returned; once it is destroyed or released,
    // the first is found again.
    for (auto it = table.shaders.rbegin(); it != table.shaders.rend(); ++it) {
        auto shader = it->lock();
        if (shader && !shader->Destroyed() && shader->Name() == name) {
            return shader.get();
        }
    }
    return BuiltinShader(name);
}

std::string Shader::GetTag(const std::string& name) const {
    auto it = tags.find(name);
    return it == tags.end() ? std::string() : it->second;
}

// Looks at the declared defaults only; keywords and tags are not properties. These maps use the
// default comparator, hence the string copy.
bool Shader::HasProperty(std::string_view name) const {
    std::string key(name);
    return floats.count(key) || colors.count(key) || vectors.count(key) || textures.count(key);
}

std::shared_ptr<Shader> Shader::Decode(std::string_view text, std::string& error) {
    auto doc = json::Parse(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a shader document is a JSON object";
        return nullptr;
    }
    auto shader = std::make_shared<Shader>();
    auto name = doc->find("name");
    // The type is tested before the value is read because get<std::string>() throws on a JSON
    // value of another type, and the missing case is tested before either.
    if (name == doc->end() || !name->is_string() || name->get<std::string>().empty()) {
        error = "a shader needs a \"name\"";
        return nullptr;
    }
    shader->SetName(name->get<std::string>());
    // The shader's own name is the default source of the program; a "program" entry replaces this
    // choice completely, even when it matches nothing.
    const Shader* builtin = BuiltinShader(shader->Name());
    if (auto program = doc->find("program"); program != doc->end()) {
        if (!program->is_string()) {
            error = "\"program\" is not a string";
            return nullptr;
        }
        // An unknown program draws with the fallback, like an unknown name.
        builtin = BuiltinShader(program->get<std::string>());
    }
    // Has to come before "renderQueue" is read so that the document wins. With a built-in queue of
    // 3000, a document without the entry keeps 3000 and one that says 2450 gets 2450. With no
    // built-in match, the queue stays at kGeometryQueue.
    if (builtin) {
        shader->_program = builtin->_program;
        shader->_passes = builtin->_passes;
        shader->_renderQueue = builtin->_renderQueue;
    }
    if (auto queue = doc->find("renderQueue"); queue != doc->end()) {
        auto value = json::Int32(*queue);
        if (!value) {
            error = "\"renderQueue\" is not an integer";
            return nullptr;
        }
        shader->_renderQueue = *value;
    }
    nlohmann::json floatsSection, colorsSection, vectorsSection, texturesSection, keywordsSection;
    // The flag is true for the sections read as plain lists and false for those read as key and
    // value pairs.
    if (!json::Section(*doc, "floats", false, floatsSection, error) ||
        !json::Section(*doc, "colors", false, colorsSection, error) ||
        !json::Section(*doc, "vectors", false, vectorsSection, error) ||
        !json::Section(*doc, "textures", true, texturesSection, error) ||
        !json::Section(*doc, "keywords", true, keywordsSection, error)) {
        return nullptr;
    }
    for (auto& [key, value] : floatsSection.items()) {
        auto number = json::Number(value);
        if (!number) {
            error = "float " + key + " is not a number";
            return nullptr;
        }
        shader->floats[key] = *number;
    }
    for (auto& [key, value] : colorsSection.items()) {
        auto color = json::ColorValue(value);
        if (!color) {
            error = "colour " + key + " is not [r, g, b] or [r, g, b, a]";
            return nullptr;
        }
        shader->colors[key] = *color;
    }
    for (auto& [key, value] : vectorsSection.items()) {
        auto vector = json::Vector(value);
        if (!vector) {
            error = "vector " + key + " is not 2 to 4 numbers";
            return nullptr;
        }
        shader->vectors[key] = *vector;
    }
    for (auto& value : texturesSection) {
        if (!value.is_string()) {
            error = "texture property names are strings";
            return nullptr;
        }
        shader->textures.insert(value.get<std::string>());
    }
    for (auto& value : keywordsSection) {
        if (!value.is_string()) {
            error = "keywords are strings";
            return nullptr;
        }
        shader->keywords.push_back(value.get<std::string>());
    }
    // Built-in tags go in first, so a document tag of the same name overwrites its value and the
    // others remain.
    if (builtin) {
        shader->tags = builtin->tags;
    }
    nlohmann::json tagsSection;
    if (!json::Section(*doc, "tags", false, tagsSection, error)) {
        return nullptr;
    }
    for (auto& [key, value] : tagsSection.items()) {
        if (!value.is_string()) {
            error = "tag " + key + " is not a string";
            return nullptr;
        }
        shader->tags[key] = value.get<std::string>();
    }
    // Last on purpose: a document rejected at any earlier step never becomes visible to Find.
    Register(shader);
    return shader;
}

}  // namespace orv::engine
