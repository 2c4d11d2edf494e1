#pragma once
// Draws the mesh of the MeshFilter on its object with its materials.

#include "engine/render/Renderer.h"

namespace orv::engine {

class Mesh;

class MeshRenderer final : public Renderer {
    ORV_TYPE(MeshRenderer, Renderer)
public:
    void AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                  DrawList& list) override;

protected:
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;

private:
    const Mesh* DrawnMesh() const;
};

}  // namespace orv::engine
