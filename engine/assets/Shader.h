#pragma once
// A shader's description (no program is compiled): its name, render queue,
// property defaults and keywords. Loaded shaders are found by name.
//
// Document: {"name": "UI/Default", "renderQueue": 3000,
//            "floats": {"_Cutoff": 0.5}, "colors": {"_Color": [1, 1, 1, 1]},
//            "vectors": {"_Tiling": [1, 1, 0, 0]}, "textures": ["_MainTex"],
//            "keywords": ["FOG_ON"]}

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"

namespace orv::engine {

class Shader final : public Object {
    ORV_TYPE(Shader, Object)
public:
    static constexpr int kGeometryQueue = 2000;

    Shader() = default;
    explicit Shader(std::string name) { SetName(std::move(name)); }

    // Null with the reason in `error` for a malformed document. The shader is
    // findable by name once made. Thread-safe.
    static std::shared_ptr<Shader> Decode(std::string_view json, std::string& error);
    // The most recently made live shader of that name, or null.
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

    bool HasProperty(std::string_view name) const;

private:
    int _renderQueue = kGeometryQueue;
};

}  // namespace orv::engine
