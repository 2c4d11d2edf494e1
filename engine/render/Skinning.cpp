/*
 * Blends the bone matrices of each vertex into one and moves the vertex and its normal by the
 * result. SkinVertices sizes the outputs first, copies the mesh through when weights and vertices
 * differ in number, and otherwise builds a fresh Affine per vertex from up to four weighted
 * palette entries.
 */
#include "engine/render/Skinning.h"

#include <cstddef>

namespace orv::engine {

namespace {

// The affine part of a matrix, accumulated as a weighted sum.
struct Affine {
    float m[12] = {};

    void Add(const Matrix4x4& b, float w) {
        m[0] += b.m00 * w, m[1] += b.m01 * w, m[2] += b.m02 * w, m[3] += b.m03 * w;
        m[4] += b.m10 * w, m[5] += b.m11 * w, m[6] += b.m12 * w, m[7] += b.m13 * w;
        m[8] += b.m20 * w, m[9] += b.m21 * w, m[10] += b.m22 * w, m[11] += b.m23 * w;
    }
    Vector3 Point(const Vector3& p) const {
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
    }
    // Leaves out the fourth column, the translation: moving a bone shifts points but must not turn
    // normals.
    Vector3 Direction(const Vector3& v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
                m[8] * v.x + m[9] * v.y + m[10] * v.z};
    }
};

}  // namespace

void SkinVertices(const Mesh& mesh, std::span<const Matrix4x4> palette,
                  std::vector<Vector3>& vertices, std::vector<Vector3>& normals) {
    const std::size_t count = mesh.vertices.size();
    const bool withNormals = mesh.normals.size() == count;
    vertices.resize(count);
    normals.resize(withNormals ? count : 0);
    if (mesh.boneWeights.size() != count) {
        vertices = mesh.vertices;
        if (withNormals) {
            normals = mesh.normals;
        }
        return;
    }
    const std::size_t bones = palette.size();
    for (std::size_t i = 0; i < count; ++i) {
        const BoneWeight& w = mesh.boneWeights[i];
        Affine blend;
        float total = 0.0f;
        const int index[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float weight[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        for (int k = 0; k < 4; ++k) {
            // The cast turns a negative index into a huge number, so one comparison rejects both
            // ends: with 3 bones, -1 and 3 are both skipped.
            if (weight[k] != 0.0f && static_cast<std::size_t>(index[k]) < bones) {
                // Weights 0.75 and 0.25 on bones shifted by 4 and 0 along x give a blend that
                // shifts by 3.
                blend.Add(palette[static_cast<std::size_t>(index[k])], weight[k]);
                total += weight[k];
            }
        }
        // With no weight used the blend is still all zeros and would send the vertex to the
        // origin.
        if (total == 0.0f) {
            vertices[i] = mesh.vertices[i];
            if (withNormals) {
                normals[i] = mesh.normals[i];
            }
            continue;
        }
        vertices[i] = blend.Point(mesh.vertices[i]);
        if (withNormals) {
            normals[i] = blend.Direction(mesh.normals[i]).normalized();
        }
    }
}

}  // namespace orv::engine
