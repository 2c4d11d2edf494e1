#pragma once
// Mesh data: vertices with texture coordinates, colours and normals, and
// triangles as index triples. Missing uvs read (0, 0), missing colours
// white. For skinning, up to four bone weights per vertex and one bind pose
// (the bone's world-to-local matrix at binding, times the mesh's
// local-to-world) per bone. The creator owns it.

#include <vector>

#include "engine/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

// Up to four bones moving one vertex; unused slots weigh 0.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0.0f, weight1 = 0.0f, weight2 = 0.0f, weight3 = 0.0f;
};

class Mesh final : public Object {
    ORV_TYPE(Mesh, Object)
public:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    // Lightmap coordinates; a mesh without them places its lightmap by uv.
    std::vector<Vector2> uv2;
    std::vector<Color> colors;
    std::vector<Vector3> normals;
    std::vector<int> triangles;
    // One per vertex, or none for a mesh that is not skinned.
    std::vector<BoneWeight> boneWeights;
    // One per bone of the renderers that skin it.
    std::vector<Matrix4x4> bindposes;

    // The box around the vertices, as RecalculateBounds last set it (or as
    // set by hand).
    Bounds bounds;
    void RecalculateBounds();
    // Unit normals averaged from the faces around each vertex.
    void RecalculateNormals();
    void Clear();

    // A width x height rectangle in the x/y plane facing -z (towards a
    // camera looking down +z), the pivot (0..1) at the origin, uvs 0..1.
    static std::shared_ptr<Mesh> CreateQuad(float width, float height, float pivotX = 0.5f,
                                            float pivotY = 0.5f);
    // A width x depth rectangle on the ground plane (y = 0) facing up.
    static std::shared_ptr<Mesh> CreatePlane(float width, float depth);
};

}  // namespace orv::engine
