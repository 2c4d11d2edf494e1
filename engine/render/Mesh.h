#pragma once
// Mesh data: vertices with texture coordinates and colours, and triangles
// as index triples. The creator owns it.

#include <vector>

#include "engine/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

class Mesh final : public Object {
    ORV_TYPE(Mesh, Object)
public:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
};

}  // namespace orv::engine
