/*
 * Turns a particle system's live particles into camera-dependent quads, rebuilt on the CPU at each
 * AddDraws and queued as one geometry for the renderer's materials. LocalBounds and AddDraws start
 * from the same LiveSystem check, so a system without particles has neither bounds nor draws.
 * Bounds are given in the object's space, while the quads are placed directly in world space.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Shader.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// Null stands for both a missing system and one with no particles, so callers need a single test.
const ParticleSystem* LiveSystem(const Component& renderer) {
    const auto* system = renderer.GetComponent<ParticleSystem>();
    return system && system->particleCount() > 0 ? system : nullptr;
}

}  // namespace

std::optional<Bounds> ParticleSystemRenderer::LocalBounds() const {
    const ParticleSystem* system = LiveSystem(*this);
    const Transform* transform = GetTransform();
    if (!system || !transform || renderMode == ParticleSystemRenderMode::None) {
        return std::nullopt;
    }
    // The right-hand matrix applies first: simulation space to world, then world to this object's
    // space.
    const Matrix4x4 toLocal = transform->WorldToLocalMatrix() * system->SimulationToWorld();
    float largest = 0.0f;
    std::optional<Bounds> box;
    for (const Particle& p : system->particles()) {
        const Vector3 at = toLocal.MultiplyPoint3x4(p.position);
        if (box) {
            box->Encapsulate(at);
        } else {
            box = Bounds(at, Vector3());
        }
        largest = std::max(largest, std::abs(p.size));
    }
    // Half a quad's diagonal around each centre, in the object's units.
    const Vector3 scale = transform->LossyScale();
    // The 1e-6 floor keeps an object scaled to zero from dividing by zero below.
    const float unit = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z), 1e-6f});
    // The box always exists here because LiveSystem rejected an empty system. For a largest size
    // of 2, particle scale 1 and unit 4, the argument is 2 * 1 * 1.5 / 4 = 0.75.
    box->Expand(largest * system->ParticleScale() * 1.5f / unit);
    return box;
}

namespace {
Material& BuiltinMaterial() {
    // Built at the first call and then shared by all renderers that use the default.
    static const std::shared_ptr<Material> material =
        Material::MakeBuiltin("Unlit/Transparent Colored", "Default-Particle");
    return *material;
}
}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() {
    SetSharedMaterial(&BuiltinMaterial());
}

const Material* ParticleSystemRenderer::DefaultDrawMaterial() const {
    return &BuiltinMaterial();
}

void ParticleSystemRenderer::AddDraws(const View& view, const Bounds& worldBounds,
                                      const Matrix4x4& localToWorld, DrawList& list) {
    (void)localToWorld;
    const ParticleSystem* system = LiveSystem(*this);
    if (!system || renderMode == ParticleSystemRenderMode::None) {
        return;
    }
    // The camera's axes in the world: the rows of its world-to-camera matrix.
    const Vector4 rightRow = view.worldToCamera.GetRow(0);
    const Vector4 upRow = view.worldToCamera.GetRow(1);
    Vector3 right = Vector3(rightRow.x, rightRow.y, rightRow.z).normalized();
    Vector3 up = Vector3(upRow.x, upRow.y, upRow.z).normalized();
    if (renderMode == ParticleSystemRenderMode::HorizontalBillboard) {
        right = Vector3::right;
        up = Vector3::forward;
    } else if (renderMode == ParticleSystemRenderMode::VerticalBillboard) {
        up = Vector3::up;
        // With the view along +z this gives (0,1,0) x (0,0,1) = (1,0,0), a horizontal axis across
        // the view.
        right = Vector3::Cross(Vector3::up, view.forward).normalized();
    }
    const Matrix4x4 toWorld = system->SimulationToWorld();
    const float scale = system->ParticleScale();
    _quads.vertices.clear();
    _quads.indices.clear();
    _quads.vertices.reserve(system->particles().size() * 4);
    _quads.indices.reserve(system->particles().size() * 6);
    for (const Particle& p : system->particles()) {
        const Vector3 center = toWorld.MultiplyPoint3x4(p.position);
        // Half the edge length, since corners are offset from the centre: size 2 at scale 1 puts
        // each edge 1 unit away.
        const float half = p.size * scale * 0.5f;
        const float angle = p.rotation * Mathf::Deg2Rad;
        const float c = std::cos(angle) * half;
        const float s = std::sin(angle) * half;
        // The quad's corners turned by the particle's rotation.
        const Vector3 a = right * c + up * s;
        // a and b are the half-edges along the quad's own axes. At rotation 0 they are right *
        // half and up * half; at 90 degrees they are up * half and -right * half.
        const Vector3 b = up * c - right * s;
        const Color32 color(p.color);
        // Taken before the four corners are pushed, so it is the index of this quad's first one.
        // The third particle has base 8 and the triangles 8, 9, 10 and 8, 10, 11.
        const auto base = static_cast<std::uint32_t>(_quads.vertices.size());
        _quads.vertices.push_back({center - a - b, {0, 0}, color});
        _quads.vertices.push_back({center + a - b, {1, 0}, color});
        _quads.vertices.push_back({center + a + b, {1, 1}, color});
        _quads.vertices.push_back({center - a + b, {0, 1}, color});
        _quads.indices.insert(_quads.indices.end(),
                              {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    DrawItem item;
    // The item points at the member, not at a local, so the quads outlive this call and last until
    // the next one rebuilds them.
    item.geometry = &_quads;
    // The quads are built in world space.
    item.localToWorld = Matrix4x4::identity;
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
