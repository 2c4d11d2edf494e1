/*
 * Collects the things to draw in a view, orders them and sends them to the device in as few draws
 * as their inputs allow. Add fills in defaults, Replace swaps shaders and drops items that do not
 * match, Sort orders the items and groups equal neighbours into batches, and Execute joins each
 * batch's vertices in world space and issues one draw for it. Batches refer to items by index, so
 * Add and Replace have to come before Sort, and Sort before Execute. Execute takes a batch's
 * shared inputs from its first item, which is why SameInputs must compare all of them.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <memory>

#include "engine/assets/Shader.h"
#include "engine/render/GL.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderFallback.h"

namespace orv::engine {

namespace {

// The queue alone decides this, and with it the sort direction, the blending and the depth writes.
bool Transparent(const DrawItem& item) {
    return item.renderQueue > kLastOpaqueQueue;
}

const Texture* MainTexture(const DrawItem& item) {
    // The item's property override comes first, then the texture given with the item, then the
    // material's.
    if (item.properties) {
        if (const Texture* texture = item.properties->GetTexture("_MainTex")) {
            return texture;
        }
    }
    return item.texture ? item.texture : item.material->mainTexture();
}

DeviceProgram ProgramOf(const DrawItem& item) {
    // A replacement shader on the item wins over the material's own. If there is no shader, or it
    // lacks the pass, the item is still drawn, with the fallback program and a warning.
    const Shader* shader = item.shader ? item.shader : item.material->GetShader();
    std::optional<DeviceProgram> program = shader ? shader->PassProgram(item.pass) : std::nullopt;
    if (!program) {
        WarnShaderFallback(shader ? shader->Name() : item.material->ShaderName());
        return DeviceProgram::Fallback;
    }
    // Regions past the third are ignored, here and in CollectValues: five regions pick the
    // three-region program.
    const std::size_t regions = std::min<std::size_t>(item.clip.size(), 3);
    if (regions == 0) {
        return *program;
    }
    switch (*program) {
        case DeviceProgram::Unlit:
        case DeviceProgram::UnlitTransparent:
        case DeviceProgram::Sprite:
        case DeviceProgram::UiClip:
        case DeviceProgram::UiClip2:
        case DeviceProgram::UiClip3:
            // The plain programs do no clipping, so clipped items move to the variant for their
            // number of regions. This goes by the item, not the shader: a three-region program
            // with one region becomes the one-region one. Programs outside this list keep their
            // own.
            return regions == 1 ? DeviceProgram::UiClip
                                : (regions == 2 ? DeviceProgram::UiClip2 : DeviceProgram::UiClip3);
        default:
            return *program;
    }
}

bool HasMatrices(const DrawItem& item) {
    return item.material->HasMatrices() ||
           (item.properties && !item.properties->Matrices().empty());
}

// Decides whether two items can share one draw. Whatever Execute reads from the first item alone
// has to be compared here, or later items of the batch would be drawn with the wrong input.
bool SameInputs(const DrawItem& a, const DrawItem& b) {
    if (a.material != b.material || a.shader != b.shader || MainTexture(a) != MainTexture(b) ||
        Transparent(a) != Transparent(b) || a.pass != b.pass) {
        return false;
    }
    // Matrices apply to each item's own local positions.
    if ((HasMatrices(a) || HasMatrices(b)) && a.localToWorld != b.localToWorld) {
        return false;
    }
    // Both have to be lit or both unlit; two separate lighting objects still match when they
    // describe the same light.
    if ((a.lighting != nullptr) != (b.lighting != nullptr) ||
        (a.lighting && a.lighting != b.lighting && !a.lighting->SameLight(*b.lighting))) {
        return false;
    }
    const bool aLines = a.geometry && a.geometry->lines;
    const bool bLines = b.geometry && b.geometry->lines;
    if (aLines != bLines) {
        return false;
    }
    // The pointers are compared first, which spares the comparison of contents when both items use
    // the same block or none.
    if (a.properties != b.properties &&
        (!a.properties || !b.properties || !(*a.properties == *b.properties))) {
        return false;
    }
    return a.clip.size() == b.clip.size() &&
           std::equal(a.clip.begin(), a.clip.end(), b.clip.begin(),
                      [](const ClipRegion& x, const ClipRegion& y) {
                          return x.range == y.range && x.args == y.args;
                      });
}

Color32 Tinted(Color32 color, Color32 tint) {
    auto mul = [](std::uint8_t x, std::uint8_t y) {
        // Adding 127 rounds to nearest: 200 times 200 is 40000, and 40127 / 255 gives 157. A
        // factor of 255 leaves the other value unchanged.
        return static_cast<std::uint8_t>((x * y + 127) / 255);
    };
    return {mul(color.r, tint.r), mul(color.g, tint.g), mul(color.b, tint.b), mul(color.a, tint.a)};
}

bool Opaque(Color32 c) {
    // True only for full white at full alpha, the tint that changes nothing, so AppendWorld can
    // skip the multiplication.
    return c == Color32(255, 255, 255, 255);
}

// The lit stream of the item's vertices: lightmap coordinates placed in its
// area of the lightmap (the mesh's uv2, else its uv) and world normals.
void AppendLit(const DrawItem& item, std::size_t count, std::vector<LitVertex>& out) {
    // Without lighting the scale is 1 and the offset 0, so the coordinates pass through unchanged.
    const Vector4 so = item.lighting ? item.lighting->lightmapScaleOffset : Vector4(1, 1, 0, 0);
    // Geometry wins over a mesh, as in AppendWorld. It brings no normals here, so its lit vertices
    // keep the default one.
    const Mesh* mesh = item.geometry ? nullptr : item.mesh;
    const std::vector<Vector2>* uv2 = nullptr;
    if (mesh) {
        uv2 = !mesh->uv2.empty() ? &mesh->uv2 : &mesh->uv;
    }
    const bool hasNormals = mesh && !mesh->normals.empty();
    // The inverse transpose keeps normals at right angles to surfaces under uneven scale: with x
    // scaled by 2, normal (1, 1, 0) becomes (0.5, 1, 0) before normalizing, leaning away from the
    // stretched axis.
    const Matrix4x4 normalMatrix =
        hasNormals ? item.localToWorld.inverse().transpose() : Matrix4x4::identity;
    // Adds exactly count entries even when the mesh has too few coordinates or normals, because
    // the lit stream has to match the vertex stream entry for entry.
    for (std::size_t i = 0; i < count; ++i) {
        LitVertex v;
        Vector2 t;
        if (uv2 && i < uv2->size()) {
            t = (*uv2)[i];
        } else if (item.geometry) {
            t = item.geometry->vertices[i].uv;
        }
        // With scale 0.25 and offset (0.5, 0), the point (0.5, 0.5) lands at (0.625, 0.125) in the
        // lightmap.
        v.uv2 = {t.x * so.x + so.z, t.y * so.y + so.w};
        if (hasNormals && i < mesh->normals.size()) {
            v.normal = normalMatrix.MultiplyVector(mesh->normals[i]).normalized();
        }
        out.push_back(v);
    }
}

// Appends the item's vertices in world space and its indices after them.
void AppendWorld(const DrawItem& item, std::vector<DrawVertex>& vertices,
                 std::vector<std::uint32_t>& indices) {
    // Indices count from the item's own first vertex, so each is shifted by what the batch already
    // holds: after 4 vertices, index 2 becomes 6.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const Matrix4x4& m = item.localToWorld;
    const bool identity = m.isIdentity();
    const bool tinted = !Opaque(item.tint);
    if (item.geometry) {
        const auto count = static_cast<std::uint32_t>(item.geometry->vertices.size());
        vertices.resize(base + count);
        DrawVertex* out = vertices.data() + base;
        for (const DrawVertex& v : item.geometry->vertices) {
            *out = v;
            if (!identity) {
                out->position = m.MultiplyPoint3x4(v.position);
            }
            if (tinted) {
                out->color = Tinted(v.color, item.tint);
            }
            ++out;
        }
        for (std::uint32_t index : item.geometry->indices) {
            if (index < count) {
                indices.push_back(base + index);
            }
        }
        return;
    }
    const Mesh& mesh = *item.mesh;
    const std::size_t count = mesh.vertices.size();
    for (std::size_t i = 0; i < count; ++i) {
        DrawVertex v;
        v.position = identity ? mesh.vertices[i] : m.MultiplyPoint3x4(mesh.vertices[i]);
        // The uv and colour lists may be shorter than the positions; vertices past their end keep
        // the defaults of DrawVertex.
        if (i < mesh.uv.size()) {
            v.uv = mesh.uv[i];
        }
        if (i < mesh.colors.size()) {
            v.color = Color32(mesh.colors[i]);
        }
        if (tinted) {
            v.color = Tinted(v.color, item.tint);
        }
        vertices.push_back(v);
    }
    // Whole triangles only: one bad index drops its triangle.
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t];
        const int b = mesh.triangles[t + 1];
        const int c = mesh.triangles[t + 2];
        auto valid = [count](int i) { return i >= 0 && static_cast<std::size_t>(i) < count; };
        if (valid(a) && valid(b) && valid(c)) {
            indices.insert(indices.end(), {base + static_cast<std::uint32_t>(a),
                                           base + static_cast<std::uint32_t>(b),
                                           base + static_cast<std::uint32_t>(c)});
        }
    }
}

// Gathers values from the most specific source to the most general: lighting, the item's
// properties, clip regions, the material, the globals, then the view. The same name can come from
// several of them, so a new source has to be placed with care.
void CollectValues(const DrawItem& item, std::span<const ShaderValue> viewValues,
                   std::vector<ShaderValue>& values) {
    values.clear();
    if (const DrawLighting* lighting = item.lighting) {
        // Mode 1 is a lightmap, 2 a probe and 0 neither. A lightmap wins over a probe, so the
        // probe's terms are sent in mode 2 only.
        const float mode = lighting->lightmap ? 1.0f : (lighting->probe ? 2.0f : 0.0f);
        values.push_back({"_LightMode", {mode, lighting->shadowMask ? 1.0f : 0.0f, 0, 0}});
        if (lighting->probe && !lighting->lightmap) {
            static const char* const kTerms[] = {"_SH0", "_SH1", "_SH2", "_SH3", "_SH4",
                                                 "_SH5", "_SH6", "_SH7", "_SH8"};
            // The array holds three floats per term, one after another: term 4 is read from
            // entries 12, 13 and 14.
            for (std::size_t t = 0; t < 9; ++t) {
                values.push_back(
                    {kTerms[t],
                     {lighting->sh[t * 3], lighting->sh[t * 3 + 1], lighting->sh[t * 3 + 2], 0}});
            }
        }
    }
    if (item.properties) {
        for (const auto& [name, value] : item.properties->Values()) {
            values.push_back({name, value});
        }
    }
    static const char* const kRanges[] = {"_ClipRange0", "_ClipRange1", "_ClipRange2"};
    static const char* const kArgs[] = {"_ClipArgs0", "_ClipArgs1", "_ClipArgs2"};
    // Stops at three, the length of the name tables and the most regions that ProgramOf picks a
    // program for.
    for (std::size_t i = 0; i < item.clip.size() && i < 3; ++i) {
        values.push_back({kRanges[i], item.clip[i].range});
        values.push_back({kArgs[i], item.clip[i].args});
    }
    item.material->AppendValues(values);
    for (const auto& [name, value] : Shader::GlobalValues()) {
        values.push_back({name, value});
    }
    values.insert(values.end(), viewValues.begin(), viewValues.end());
}

// Matrices are given for local positions and the batch holds world ones,
// so each takes the item's world-to-local first. Earlier ones win.
void CollectMatrices(const DrawItem& item, std::vector<ShaderMatrix>& matrices) {
    matrices.clear();
    if (item.properties) {
        for (const auto& [name, value] : item.properties->Matrices()) {
            matrices.push_back({name, value});
        }
    }
    item.material->AppendMatrices(matrices);
    if (!matrices.empty() && !item.localToWorld.isIdentity()) {
        // One inverse serves the whole batch, because SameInputs keeps items with matrices apart
        // unless their transforms are equal.
        const Matrix4x4 worldToLocal = item.localToWorld.inverse();
        for (ShaderMatrix& matrix : matrices) {
            // The inverse stands on the right, so it is applied to the position first and the
            // matrix then sees local coordinates.
            matrix.value = matrix.value * worldToLocal;
        }
    }
}

// Follows the same order of sources as CollectValues, from the item's lighting down to the view.
void CollectTextures(const DrawItem& item, std::span<const ShaderTexture> viewTextures,
                     std::vector<ShaderTexture>& textures) {
    textures.clear();
    if (const DrawLighting* lighting = item.lighting) {
        if (lighting->lightmap) {
            textures.push_back({"_Lightmap", lighting->lightmap->OnDevice()});
        }
        if (lighting->shadowMask) {
            textures.push_back({"_ShadowMask", lighting->shadowMask->OnDevice()});
        }
    }
    if (item.properties) {
        for (const auto& [name, texture] : item.properties->Textures()) {
            // A property whose texture is gone adds no entry, so the name is left to the material
            // or the globals.
            if (const Texture* live = texture.Get()) {
                textures.push_back({name, live->OnDevice()});
            }
        }
    }
    item.material->AppendTextures(textures);
    for (const auto& [name, object] : Shader::GlobalTextures()) {
        // Globals are stored as general objects, so those that are not textures are passed over.
        if (const auto* texture = Cast<Texture>(object.Get())) {
            textures.push_back({name, texture->OnDevice()});
        }
    }
    textures.insert(textures.end(), viewTextures.begin(), viewTextures.end());
}

CullMode CullOf(const DrawItem& item) {
    // "_Cull" as the shaders' documents give it: 0 off, 1 front, 2 back.
    const int cull = item.material->HasProperty("_Cull") ? item.material->GetInt("_Cull") : 0;
    // A missing property and values other than 1 and 2 both mean that no side is culled.
    if (cull != 1 && cull != 2) {
        return CullMode::Off;
    }
    // The comparison works as an exclusive or: with inverted culling, 2 turns into front and 1
    // into back.
    const bool front = (cull == 1) != GL::invertCulling;
    return front ? CullMode::Front : CullMode::Back;
}

}  // namespace

const Material& DefaultMaterial() {
    // Built once on first use and kept until the program ends, so Add may store its address in
    // items.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Unlit/Transparent Colored"));
        m->SetName("Default-Material");
        return m;
    }();
    return *material;
}

const Material& FallbackMaterial() {
    // Built once and kept in the same way as the default material.
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Hidden/Fallback"));
        m->SetName("Fallback-Material");
        return m;
    }();
    return *material;
}

void DrawList::Clear() {
    _items.clear();
    // Batches index into the items, so they must not outlive them.
    _batches.clear();
    _lightings.clear();
}

void DrawList::Add(DrawItem item) {
    // Later steps read the mesh whenever there is no geometry, so an item with neither must not
    // get into the list.
    if (!item.geometry && !item.mesh) {
        return;
    }
    if (!item.material) {
        item.material = &DefaultMaterial();
    }
    // A negative queue stands for the material's own. It is settled here so that Transparent and
    // Sort can compare plain numbers.
    if (item.renderQueue < 0) {
        item.renderQueue = item.material->RenderQueue();
    }
    _items.push_back(std::move(item));
}

void DrawList::Replace(const Shader& replacement, const std::string& tag) {
    // The value the replacement carries for the tag; an item stays only if its own shader has the
    // same one. With an empty tag no item is dropped.
    const std::string wanted = tag.empty() ? std::string() : replacement.GetTag(tag);
    std::erase_if(_items, [&](DrawItem& item) {
        if (!tag.empty()) {
            const Shader* own = item.material->GetShader();
            if (!own || own->GetTag(tag) != wanted) {
                return true;
            }
        }
        // Only the shader changes: the material still supplies the values, and the queue set by
        // Add still decides order and blending. The address is kept, so the replacement must live
        // until Execute.
        item.shader = &replacement;
        return false;
    });
}

void DrawList::Sort() {
    auto before = [](const DrawItem& a, const DrawItem& b) {
        if (a.renderQueue != b.renderQueue) {
            return a.renderQueue < b.renderQueue;
        }
        if (a.sortingOrder != b.sortingOrder) {
            return a.sortingOrder < b.sortingOrder;
        }
        // Both items are in the same queue here, so asking one is enough. Transparent items go far
        // to near, as blending needs what lies behind to be drawn first; opaque ones go near to
        // far, so that the depth test can reject hidden pixels early.
        return Transparent(a) ? a.distance > b.distance : a.distance < b.distance;
    };
    // Flat 2D scenes often arrive in order already.
    if (!std::is_sorted(_items.begin(), _items.end(), before)) {
        // Stable, so items equal in queue, order and distance stay in the order they were added.
        std::stable_sort(_items.begin(), _items.end(), before);
    }
    _batches.clear();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // Only neighbours are joined, since pulling an item past a different one would change the
        // drawing order: items A A B A give three batches, of 2, 1 and 1.
        if (!_batches.empty() && SameInputs(_items[_batches.back().first], _items[i])) {
            ++_batches.back().count;
        } else {
            _batches.push_back({i, 1});
        }
    }
}

void DrawList::Execute(RenderDevice& device, const Matrix4x4& viewProjection) {
    const auto& globalKeywords = Shader::GlobalKeywords();
    // The global keywords stay at the front for the whole call, and each batch puts its material's
    // own after them.
    _keywords.assign(globalKeywords.begin(), globalKeywords.end());
    const std::size_t globalCount = _keywords.size();
    for (const DrawBatch& batch : _batches) {
        const DrawItem& first = _items[batch.first];
        const DeviceProgram program = ProgramOf(first);
        const bool lit = program == DeviceProgram::Lit;
        // The buffers are members and are cleared rather than made anew, so their memory is reused
        // across batches and calls.
        _vertices.clear();
        _indices.clear();
        _litVertices.clear();
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const DrawItem& item = _items[i];
            // Counting first lets each buffer grow once. The index count is an upper bound, as
            // AppendWorld drops invalid indices.
            vertexCount +=
                item.geometry ? item.geometry->vertices.size() : item.mesh->vertices.size();
            indexCount +=
                item.geometry ? item.geometry->indices.size() : item.mesh->triangles.size();
        }
        _vertices.reserve(vertexCount);
        _indices.reserve(indexCount);
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const std::size_t before = _vertices.size();
            AppendWorld(_items[i], _vertices, _indices);
            if (lit) {
                // The growth of the vertex buffer is the item's own vertex count, which keeps both
                // streams in step.
                AppendLit(_items[i], _vertices.size() - before, _litVertices);
            }
        }
        // Only the lit program reads the view's inputs.
        CollectValues(
            first, lit ? std::span<const ShaderValue>(_viewValues) : std::span<const ShaderValue>(),
            _values);
        CollectMatrices(first, _matrices);
        CollectTextures(
            first,
            lit ? std::span<const ShaderTexture>(_viewTextures) : std::span<const ShaderTexture>(),
            _textures);
        // Cuts off the previous batch's material keywords: with 2 global ones, a list of 3 shrinks
        // back to 2 before this material's are added.
        _keywords.resize(globalCount);
        const auto& own = first.material->ShaderKeywords();
        _keywords.insert(_keywords.end(), own.begin(), own.end());
        DeviceDraw draw;
        draw.program = program;
        draw.lit = _litVertices;
        draw.vertices = _vertices;
        draw.indices = _indices;
        draw.lines = first.geometry && first.geometry->lines;
        // The vertices are already in world space, so the draw needs no object transform.
        draw.matrix = viewProjection;
        const Texture* texture = MainTexture(first);
        draw.mainTexture = texture ? texture->OnDevice() : nullptr;
        // Without a texture the sampling stays at its defaults.
        if (texture) {
            draw.sampling.repeat = texture->wrapMode == TextureWrapMode::Repeat;
            draw.sampling.mirror = texture->wrapMode == TextureWrapMode::Mirror;
            draw.sampling.point = texture->filterMode == FilterMode::Point;
        }
        const bool transparent = Transparent(first);
        // The shadow projector multiplies whatever its queue is, as it darkens what is already
        // drawn.
        const bool multiply = draw.program == DeviceProgram::ShadowProjector;
        draw.blend =
            multiply ? BlendMode::Multiply : (transparent ? BlendMode::Alpha : BlendMode::Opaque);
        draw.depthTest = true;
        // Blended draws are tested against depth but do not write it, or they would hide things
        // drawn after them that should show through.
        draw.depthWrite = !transparent && !multiply;
        draw.cull = CullOf(first);
        draw.values = _values;
        draw.matrices = _matrices;
        draw.textures = _textures;
        draw.keywords = _keywords;
        device.Draw(draw);
    }
}

}  // namespace orv::engine
