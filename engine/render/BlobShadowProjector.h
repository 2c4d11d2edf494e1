#pragma once
// A soft round shadow under its object: a square of `size` units on the
// ground plane (y = groundHeight) below the object's position, drawn with
// the renderer's material (a blob texture multiplied onto what lies there).
// It follows the object's position only; the object's rotation and scale
// leave it alone, as a shadow cast straight down would.

#include "engine/render/Renderer.h"

namespace orv::engine {

class BlobShadowProjector final : public Renderer {
    ORV_TYPE(BlobShadowProjector, Renderer)
public:
    BlobShadowProjector() {
        SetCastShadows(false);
        receiveShadows = false;
    }

    float size = 1.0f;
    float groundHeight = 0.0f;
    // Lifts the square off the ground so it does not fight with it in depth.
    float offset = 0.01f;

    // Where the square is drawn: its world matrix (a unit square scaled).
    Matrix4x4 ShadowToWorld() const;

    void AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                  DrawList& list) override;

protected:
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;
};

}  // namespace orv::engine
