#pragma once
// Draws a polyline as a strip of quads facing the camera, its width and
// colour running from the start values to the end values along the points.
// Draws with "Unlit/Vertex Color" unless given a material. Points are in
// world space, or in the object's space when useWorldSpace is off.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/DrawRequest.h"
#include "engine/render/Renderer.h"

namespace orv::engine {

class LineRenderer final : public Renderer {
    ORV_TYPE(LineRenderer, Renderer)
public:
    // Starts with the built-in material "Default-Line" as its shared material.
    LineRenderer();
    LineRenderer(const LineRenderer&) = default;

    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Grows with points at the origin, or drops the last ones.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (and read the origin).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& positions) { _positions = positions; }
    const std::vector<Vector3>& GetPositions() const { return _positions; }

    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool useWorldSpace = true;
    // Joins the last point back to the first.
    bool loop = false;

    void AddDraws(const View& view, const Bounds& worldBounds, const Matrix4x4& localToWorld,
                  DrawList& list) override;

protected:
    std::optional<Bounds> LocalBounds() const override;
    const Material* DefaultDrawMaterial() const override;

private:
    std::vector<Vector3> _positions;
    DrawGeometry _strip;
};

}  // namespace orv::engine
