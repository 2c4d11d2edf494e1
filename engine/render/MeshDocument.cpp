/*
 * Converts meshes to and from JSON made of flat number arrays. Decode reads the arrays one at a
 * time through the same scratch buffer: Numbers checks shape and size and fills it, PerVertex
 * compares the entry count with the vertices, and a loop copies the entries into the mesh.
 * Vertices must come first because the later checks need their count. The first failure sets the
 * error and drops the partly built mesh. Encode writes the same layout without checking it,
 * leaving out most arrays when they are empty.
 */
#include "engine/render/MeshDocument.h"

#include <nlohmann/json.hpp>

#include "engine/Format.h"
#include "engine/json/JsonParse.h"

namespace orv::engine {

namespace {

using Json = nlohmann::json;

// The finite numbers of an optional array member whose length is `per`
// times the element count (checked against `count` when it is set).
bool Numbers(const Json& doc, const char* key, std::size_t per, std::size_t maxElements,
             std::vector<float>& out, std::size_t& count, std::string& error) {
    // The caller reuses this buffer, so a missing key must leave it empty and not holding the
    // previous array.
    out.clear();
    auto it = doc.find(key);
    if (it == doc.end()) {
        count = 0;
        return true;
    }
    // Seven numbers at three per entry are refused, as is a list that is too long; this comes
    // before reserve, so memory is claimed only for an accepted length.
    if (!it->is_array() || it->size() % per != 0 || it->size() / per > maxElements) {
        error = Format("\"{0}\" is not an array of {1} numbers per entry (at most {2} entries)",
                       key, per, maxElements);
        return false;
    }
    out.reserve(it->size());
    for (const Json& value : *it) {
        auto number = json::FiniteFloat(value);
        if (!number) {
            error = Format("\"{0}\" holds something that is not a finite number", key);
            return false;
        }
        out.push_back(*number);
    }
    count = it->size() / per;
    return true;
}

bool PerVertex(const char* key, std::size_t count, std::size_t vertices, std::string& error) {
    // A count of 0 passes for a missing array and an empty one alike; otherwise 3 entries for 4
    // vertices fail.
    if (count != 0 && count != vertices) {
        error = Format("\"{0}\" has {1} entries for {2} vertices", key, count, vertices);
        return false;
    }
    return true;
}

// Whole numbers 0 <= n < limit.
bool Index(float value, std::size_t limit) {
    // The range tests must come before the cast, because converting a float that does not fit long
    // long is undefined. The last test drops fractions: 2.5 becomes 2 and no longer matches. With
    // a limit of 0 nothing passes.
    return value >= 0.0f && value < static_cast<float>(limit) &&
           value == static_cast<float>(static_cast<long long>(value));
}

void Append(Json& array, std::initializer_list<float> values) {
    for (float v : values) {
        // The JSON library holds a double, which keeps every float exactly, so 0.1f is written as
        // 0.10000000149011612.
        array.push_back(v);
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshDocument::Decode(std::string_view text, std::string& error) {
    // On failure the parser's own message in error is passed on.
    auto doc = json::ParseBounded(text, error);
    if (!doc) {
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "a mesh document is a JSON object";
        return nullptr;
    }
    std::vector<float> values;
    std::size_t vertexCount = 0;
    std::size_t count = 0;
    auto mesh = std::make_shared<Mesh>();
    if (!Numbers(*doc, "vertices", 3, kMaxVertices, values, vertexCount, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < vertexCount; ++i) {
        mesh->vertices.emplace_back(values[i * 3], values[i * 3 + 1], values[i * 3 + 2]);
    }
    if (!Numbers(*doc, "normals", 3, kMaxVertices, values, count, error) ||
        !PerVertex("normals", count, vertexCount, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        mesh->normals.emplace_back(values[i * 3], values[i * 3 + 1], values[i * 3 + 2]);
    }
    if (!Numbers(*doc, "uv", 2, kMaxVertices, values, count, error) ||
        !PerVertex("uv", count, vertexCount, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        mesh->uv.emplace_back(values[i * 2], values[i * 2 + 1]);
    }
    if (!Numbers(*doc, "uv2", 2, kMaxVertices, values, count, error) ||
        !PerVertex("uv2", count, vertexCount, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        mesh->uv2.emplace_back(values[i * 2], values[i * 2 + 1]);
    }
    if (!Numbers(*doc, "colors", 4, kMaxVertices, values, count, error) ||
        !PerVertex("colors", count, vertexCount, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        mesh->colors.emplace_back(values[i * 4], values[i * 4 + 1], values[i * 4 + 2],
                                  values[i * 4 + 3]);
    }
    // The limit is given in triangles, so the index maximum is divided by three: 6291456 indices
    // make 2097152 triangles.
    if (!Numbers(*doc, "triangles", 3, kMaxIndices / 3, values, count, error)) {
        return nullptr;
    }
    mesh->triangles.reserve(values.size());
    for (float index : values) {
        // Checked against the vertices actually read, so the stored indices are in range for this
        // mesh; one with no vertices can have no triangles.
        if (!Index(index, vertexCount)) {
            error = Format("\"triangles\" names a vertex that is not there ({0} of {1})", index,
                           vertexCount);
            return nullptr;
        }
        mesh->triangles.push_back(static_cast<int>(index));
    }
    if (!Numbers(*doc, "boneWeights", 8, kMaxVertices, values, count, error) ||
        !PerVertex("boneWeights", count, vertexCount, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Each entry is four bone indices, v[0] to v[3], followed by their weights, v[4] to v[7].
        const float* v = &values[i * 8];
        for (int k = 0; k < 4; ++k) {
            // Slots with weight 0 are checked too, so unused ones still need a valid index such as
            // 0.
            if (!Index(v[k], kMaxBones)) {
                error =
                    Format("\"boneWeights\" has a bone index that is not 0..{0}", kMaxBones - 1);
                return nullptr;
            }
        }
        BoneWeight weight;
        weight.boneIndex0 = static_cast<int>(v[0]);
        weight.boneIndex1 = static_cast<int>(v[1]);
        weight.boneIndex2 = static_cast<int>(v[2]);
        weight.boneIndex3 = static_cast<int>(v[3]);
        // Weights are stored as given; they are not scaled to add up to 1.
        weight.weight0 = v[4];
        weight.weight1 = v[5];
        weight.weight2 = v[6];
        weight.weight3 = v[7];
        mesh->boneWeights.push_back(weight);
    }
    // There is one entry per bone, so the count is limited by kMaxBones and not compared with the
    // vertices.
    if (!Numbers(*doc, "bindposes", 16, kMaxBones, values, count, error)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < count; ++i) {
        Matrix4x4 m;
        for (int e = 0; e < 16; ++e) {
            // Walks down each column in turn: e = 6 goes to row 2, column 1.
            m(e % 4, e / 4) = values[i * 16 + static_cast<std::size_t>(e)];
        }
        mesh->bindposes.push_back(m);
    }
    // The document carries no bounds, so they are worked out from the vertices.
    mesh->RecalculateBounds();
    return mesh;
}

std::string MeshDocument::Encode(const Mesh& mesh) {
    Json doc = Json::object();
    // Written even when empty, like the triangles; the other arrays appear only if they have
    // entries, which Decode reads back as empty.
    Json& vertices = doc["vertices"] = Json::array();
    for (const Vector3& v : mesh.vertices) {
        Append(vertices, {v.x, v.y, v.z});
    }
    if (!mesh.normals.empty()) {
        Json& normals = doc["normals"] = Json::array();
        for (const Vector3& n : mesh.normals) {
            Append(normals, {n.x, n.y, n.z});
        }
    }
    if (!mesh.uv.empty()) {
        Json& uv = doc["uv"] = Json::array();
        for (const Vector2& t : mesh.uv) {
            Append(uv, {t.x, t.y});
        }
    }
    if (!mesh.uv2.empty()) {
        Json& uv2 = doc["uv2"] = Json::array();
        for (const Vector2& t : mesh.uv2) {
            Append(uv2, {t.x, t.y});
        }
    }
    if (!mesh.colors.empty()) {
        Json& colors = doc["colors"] = Json::array();
        for (const Color& c : mesh.colors) {
            Append(colors, {c.r, c.g, c.b, c.a});
        }
    }
    // The integer vector becomes a JSON array directly, without passing through float.
    doc["triangles"] = mesh.triangles;
    if (!mesh.boneWeights.empty()) {
        Json& weights = doc["boneWeights"] = Json::array();
        for (const BoneWeight& w : mesh.boneWeights) {
            // Append takes only floats, so bone 3 is written as 3.0, which Decode accepts because
            // Index asks for a whole value and not an integer type.
            Append(weights, {static_cast<float>(w.boneIndex0), static_cast<float>(w.boneIndex1),
                             static_cast<float>(w.boneIndex2), static_cast<float>(w.boneIndex3),
                             w.weight0, w.weight1, w.weight2, w.weight3});
        }
    }
    if (!mesh.bindposes.empty()) {
        Json& poses = doc["bindposes"] = Json::array();
        for (Matrix4x4 m : mesh.bindposes) {
            for (int e = 0; e < 16; ++e) {
                // Uses the same column order as Decode, so a matrix comes back unchanged.
                poses.push_back(m(e % 4, e / 4));
            }
        }
    }
    // Gives compact text on one line; the library writes a number that is not finite as null.
    return doc.dump();
}

}  // namespace orv::engine
