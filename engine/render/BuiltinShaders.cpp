/*
 * Builds the engine's built-in shaders once, on first use, and hands them out by name or as a
 * whole list. Each entry pairs a name with a device program, a render queue and its texture names;
 * pass programs and default values are filled in before the table is published. The table owns the
 * shaders and callers get plain pointers to the shared objects, so a change made through one
 * pointer is seen by every user of that shader.
 */
#include "engine/render/BuiltinShaders.h"

#include <memory>

#include "engine/assets/Shader.h"

namespace orv::engine {

namespace {

// A texture list given here replaces the default rather than adding to it: Scene/Water registers
// _ReflectionTex without _MainTex, and an empty list registers none.
std::shared_ptr<Shader> Make(const char* name, DeviceProgram program, int queue,
                             std::vector<const char*> textures = {"_MainTex"}) {
    auto shader = std::make_shared<Shader>(name);
    shader->SetProgram(program);
    shader->SetRenderQueue(queue);
    for (const char* texture : textures) {
        shader->textures.insert(texture);
    }
    return shader;
}

// Compares the exact, case-sensitive name in table order, so of two entries with one name only the
// first could be found.
Shader* Find(const std::vector<std::shared_ptr<Shader>>& shaders, std::string_view name) {
    for (const auto& shader : shaders) {
        if (shader->Name() == name) {
            return shader.get();
        }
    }
    return nullptr;
}

// The static is initialised by the lambda exactly once, even if several threads arrive together,
// and the vector does not change afterwards, which keeps the pointers handed out valid.
const std::vector<std::shared_ptr<Shader>>& Table() {
    static const std::vector<std::shared_ptr<Shader>> table = [] {
        constexpr int opaque = Shader::kGeometryQueue;
        constexpr int transparent = Shader::kTransparentQueue;
        std::vector<std::shared_ptr<Shader>> shaders = {
            Make("Unlit/Texture", DeviceProgram::Unlit, opaque),
            Make("Unlit/Transparent Colored", DeviceProgram::UnlitTransparent, transparent),
            Make("Hidden/Unlit/Transparent Colored 1", DeviceProgram::UiClip, transparent),
            Make("Hidden/Unlit/Transparent Colored 2", DeviceProgram::UiClip2, transparent),
            Make("Hidden/Unlit/Transparent Colored 3", DeviceProgram::UiClip3, transparent),
            Make("Sprites/Default", DeviceProgram::Sprite, transparent),
            Make("Unlit/Vertex Color", DeviceProgram::VertexColor, transparent, {}),
            Make("UI/Effect", DeviceProgram::UiEffect, transparent),
            Make("Hidden/UI/Effect 1", DeviceProgram::UiEffect, transparent),
            Make("Hidden/Shadow", DeviceProgram::Flat, opaque, {}),
            Make("Hidden/Postprocessing/RadialBlur", DeviceProgram::RadialBlur, opaque,
                 {"_MainTex", "_BlurTex"}),
            Make("Hidden/Postprocessing/Bloom", DeviceProgram::BloomPrefilter, opaque),
            Make("Hidden/Postprocessing/DepthOfField", DeviceProgram::DofPrefilter, opaque,
                 {"_MainTex", "_DofSource"}),
            Make("Hidden/Postprocessing/Uber", DeviceProgram::PostComposite, opaque,
                 {"_MainTex", "_BloomTex"}),
            // After the geometry it darkens, which it draws over again.
            Make("Hidden/ShadowProjector/Multiply", DeviceProgram::ShadowProjector, opaque + 450,
                 {"_ShadowTex"}),
            Make("Scene/Water", DeviceProgram::Water, opaque, {"_ReflectionTex"}),
            Make("Scene/Lightmapped", DeviceProgram::Lit, opaque),
            Make("Hidden/Fallback", DeviceProgram::Fallback, opaque, {}),
        };
        // The results of these lookups are used without a null check, so renaming an entry above
        // means renaming it here too. The first program of each pass list repeats the one given to
        // Make.
        Find(shaders, "Hidden/Postprocessing/RadialBlur")
            ->SetPassPrograms({DeviceProgram::RadialBlur, DeviceProgram::RadialBlurBlend});
        Find(shaders, "Hidden/Postprocessing/Bloom")
            ->SetPassPrograms({DeviceProgram::BloomPrefilter, DeviceProgram::Blur});
        Find(shaders, "Hidden/Postprocessing/DepthOfField")
            ->SetPassPrograms({DeviceProgram::DofPrefilter, DeviceProgram::DofBokeh});
        Find(shaders, "Scene/Water")->colors["_SkyColor"] = Color(0.5f, 0.7f, 0.9f, 1);
        Find(shaders, "Scene/Lightmapped")->floats["_Reflectivity"] = 0.0f;
        // Runs over the finished list so that each shader has a white _Color, beside values set
        // above such as _SkyColor. The tag follows from the queue: whatever draws later than plain
        // geometry is Transparent, which includes Hidden/ShadowProjector/Multiply at 450 past it.
        for (auto& shader : shaders) {
            shader->colors["_Color"] = Color(1, 1, 1, 1);
            shader->tags["RenderType"] =
                shader->RenderQueue() > Shader::kGeometryQueue ? "Transparent" : "Opaque";
        }
        return shaders;
    }();
    return table;
}

}  // namespace

// Null when no entry has the name. The shader stays owned by the table, so the caller must not
// delete it.
Shader* BuiltinShader(std::string_view name) {
    return Find(Table(), name);
}

// The vector is a fresh copy in table order, free for the caller to change; the shaders it points
// to are the shared ones.
std::vector<Shader*> BuiltinShaders() {
    std::vector<Shader*> out;
    for (const auto& shader : Table()) {
        out.push_back(shader.get());
    }
    return out;
}

}  // namespace orv::engine
