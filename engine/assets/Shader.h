#pragma once
// A shader: its name, the built-in GPU program it draws with, render queue,
// property defaults and keywords. Loaded shaders are found by name, then
// the engine's built-in shaders ("Unlit/Transparent Colored",
// "Sprites/Default", the clip variants "Hidden/<name> 1", ...).
//
// Document: {"name": "UI/Default", "program": "Unlit/Transparent Colored",
//            "renderQueue": 3000,
//            "floats": {"_Cutoff": 0.5}, "colors": {"_Color": [1, 1, 1, 1]},
//            "vectors": {"_Tiling": [1, 1, 0, 0]}, "textures": ["_MainTex"],
//            "keywords": ["FOG_ON"], "tags": {"RenderType": "Transparent"}}
// "program" names the built-in shader whose program it draws with; without
// it a shader takes the program of the built-in shader of its own name, and
// one that matches none draws magenta (the fallback) with a warning.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderDevice.h"

namespace orv::engine {

class Shader final : public Object {
    ORV_TYPE(Shader, Object)
public:
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    Shader() = default;
    explicit Shader(std::string name) { SetName(std::move(name)); }

    // Null with the reason in `error` for a malformed document. The shader is
    // findable by name once made. Thread-safe.
    static std::shared_ptr<Shader> Decode(std::string_view json, std::string& error);
    // The most recently made live shader of that name, else the built-in
    // shader of that name, or null.
    static Shader* Find(std::string_view name);
    // Makes a shader findable by name (Decode does this itself).
    static void Register(const std::shared_ptr<Shader>& shader);

    int RenderQueue() const { return _renderQueue; }
    void SetRenderQueue(int queue) { _renderQueue = queue; }

    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, Vector4> vectors;
    std::set<std::string> textures;
    std::vector<std::string> keywords;
    // Tags by name ("RenderType": "Opaque"), which replacement shaders match.
    std::map<std::string, std::string> tags;
    // The tag's value, or "" when it has none.
    std::string GetTag(const std::string& name) const;

    bool HasProperty(std::string_view name) const;

    // The program it draws with; none when neither its document nor a
    // built-in shader of its name gives one.
    std::optional<DeviceProgram> Program() const { return _program; }
    void SetProgram(std::optional<DeviceProgram> program) { _program = program; }
    // A shader of several passes (image effects) draws pass i with program
    // i of this list; a pass outside it, or -1, draws with Program().
    void SetPassPrograms(std::vector<DeviceProgram> passes) { _passes = std::move(passes); }
    std::optional<DeviceProgram> PassProgram(int pass) const;
    int passCount() const { return _passes.empty() ? 1 : static_cast<int>(_passes.size()); }

    // Values every material sees where neither it nor its shader sets one.
    // Class-wide, main thread only.
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static void SetGlobalTexture(std::string_view name, Object* texture);
    static float GetGlobalFloat(std::string_view name);
    static Color GetGlobalColor(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static Object* GetGlobalTexture(std::string_view name);
    static const std::map<std::string, Vector4, std::less<>>& GlobalValues();
    static const std::map<std::string, Ref<Object>, std::less<>>& GlobalTextures();
    static const std::set<std::string, std::less<>>& GlobalKeywords();
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    // Forgets every global value and keyword.
    static void ResetGlobals();

private:
    int _renderQueue = kGeometryQueue;
    std::optional<DeviceProgram> _program;
    std::vector<DeviceProgram> _passes;
};

}  // namespace orv::engine
