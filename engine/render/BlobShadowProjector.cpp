/*
 * Draws a flat square on the ground under its object. One matrix, built from the object's position
 * alone, serves both the bounds and the draw, so the two agree on where the square lies.
 */
#include "engine/render/BlobShadowProjector.h"

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// Made on first use and kept from then on, so the pointer a draw item holds stays valid.
const Mesh& UnitSquare() {
    static const std::shared_ptr<Mesh> square = Mesh::CreatePlane(1.0f, 1.0f);
    return *square;
}

}  // namespace

Matrix4x4 BlobShadowProjector::ShadowToWorld() const {
    const Transform* transform = GetTransform();
    Vector3 at = transform ? transform->Position() : Vector3();
    at.y = groundHeight + offset;
    return Matrix4x4::Translate(at) * Matrix4x4::Scale(Vector3(size, 1.0f, size));
}

std::optional<Bounds> BlobShadowProjector::LocalBounds() const {
    const Transform* transform = GetTransform();
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!transform || !(size > 0.0f)) {
        return std::nullopt;
    }
    // The square's corners seen from the object, so the base class's
    // local-to-world box covers it.
    const Matrix4x4 toLocal = transform->WorldToLocalMatrix() * ShadowToWorld();
    // Starts from a real corner with no extent; starting from a default box could take in points
    // the square does not cover.
    Bounds box(toLocal.MultiplyPoint(Vector3(-0.5f, 0, -0.5f)), Vector3());
    for (const Vector3 corner :
         {Vector3(0.5f, 0, -0.5f), Vector3(-0.5f, 0, 0.5f), Vector3(0.5f, 0, 0.5f)}) {
        box.Encapsulate(toLocal.MultiplyPoint(corner));
    }
    return box;
}

const Material* BlobShadowProjector::DefaultDrawMaterial() const {
    return &FallbackMaterial();
}

void BlobShadowProjector::AddDraws(const View& view, const Bounds& worldBounds,
                                   const Matrix4x4& localToWorld, DrawList& list) {
    (void)localToWorld;
    // The item carries the square's own matrix, since the object's would bring in its rotation and
    // scale.
    DrawItem item;
    item.mesh = &UnitSquare();
    item.localToWorld = ShadowToWorld();
    AddForEachMaterial(view, worldBounds, item, list);
}

}  // namespace orv::engine
