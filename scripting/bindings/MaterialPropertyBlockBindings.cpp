// Property blocks for the scripts: values drawn over a renderer's materials.
// A block is the script's own; SetPropertyBlock copies it into a renderer.

#include <memory>

#include "engine/render/MaterialPropertyBlock.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/PropertyBlockShared.h"

namespace orv {

// Registers the block type with a setter and getter for floats, integers, colours, vectors and
// textures, looked up by property name. The lambdas fix one signature per method for scripts. A
// script fills a block and hands it to a renderer; since the renderer takes a copy, later changes
// to the block show only after it is set again.
void BindMaterialPropertyBlock(bind::Registry& registry) {
    using engine::Color;
    using engine::MaterialPropertyBlock;
    using engine::Vector4;
    using Block = MaterialPropertyBlock;
    using Name = const std::string&;
    // Blocks are held by shared pointer, so New returns one directly and does not pass it to
    // CreatedAssets::Keep as materials do. A block is freed with its last holder and needs no
    // Object.Destroy. One block can serve several renderers in turn if Clear empties it between
    // uses.
    registry.Shared<Block>("Shader values for one renderer, drawn over its materials'.")
        .Static(
            "New", [] { return std::make_shared<Block>(); }, "An empty block.")
        .ReadOnly("isEmpty", &Block::isEmpty, "Whether it holds no value.")
        .Method("Clear", &Block::Clear, "Removes every value.")
        .Method(
            "SetFloat", [](Block& b, Name n, float v) { b.SetFloat(n, v); }, "Sets a float.")
        .Method(
            "GetFloat", [](const Block& b, Name n) { return b.GetFloat(n); }, "A float (0).")
        .Method(
            "SetInt", [](Block& b, Name n, int v) { b.SetInt(n, v); }, "Sets an integer.")
        .Method(
            "GetInt", [](const Block& b, Name n) { return b.GetInt(n); }, "An integer (0).")
        .Method(
            "SetColor", [](Block& b, Name n, const Color& v) { b.SetColor(n, v); },
            "Sets a colour.")
        .Method(
            "GetColor", [](const Block& b, Name n) { return b.GetColor(n); }, "A colour.")
        .Method(
            "SetVector", [](Block& b, Name n, const Vector4& v) { b.SetVector(n, v); },
            "Sets a vector.")
        .Method(
            "GetVector", [](const Block& b, Name n) { return b.GetVector(n); }, "A vector.")
        .Method(
            "SetTexture", [](Block& b, Name n, engine::Texture* t) { b.SetTexture(n, t); },
            "Sets a texture.")
        .Method(
            "GetTexture", [](const Block& b, Name n) { return b.GetTexture(n); },
            "A texture, or nil.");
}

}  // namespace orv
