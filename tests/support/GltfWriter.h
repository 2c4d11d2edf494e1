#pragma once
// Small glTF 2.0 models written by tests: a JSON document whose one buffer
// is an embedded base64 data URI. SkinnedArm is the shared fixture: a hip
// and a knee (one unit apart, the hip one unit up), a skinned triangle on
// the knee with a red material, and an "attack" clip that moves the hip
// two units along +z and turns the knee 90 degrees about +y over 1 s.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orv::test {

inline std::string Base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                                std::uint8_t(bytes[i + 2]);
        for (int s : {18, 12, 6, 0}) {
            out += kDigits[(n >> s) & 63];
        }
    }
    if (i < bytes.size()) {
        std::uint32_t n = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            n |= std::uint8_t(bytes[i + 1]) << 8;
        }
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Accumulates typed arrays into one buffer, each behind its own view and
// accessor.
class GltfBuffers {
public:
    explicit GltfBuffers(nlohmann::json& doc) : _doc(doc) {
        _doc["bufferViews"] = nlohmann::json::array();
        _doc["accessors"] = nlohmann::json::array();
    }

    // Returns the accessor index.
    int Floats(const std::vector<float>& values, const char* type) {
        return Add(values.data(), values.size() * 4, 5126, Count(values.size(), type), type);
    }
    int Bytes(const std::vector<std::uint8_t>& values, const char* type) {
        return Add(values.data(), values.size(), 5121, Count(values.size(), type), type);
    }
    int Shorts(const std::vector<std::uint16_t>& values, const char* type) {
        return Add(values.data(), values.size() * 2, 5123, Count(values.size(), type), type);
    }

    // Writes the buffer into the document: embedded, or as a file named
    // `uri` whose bytes go to `external`.
    void Finish(std::string* external = nullptr, const std::string& uri = {}) {
        if (external) {
            *external = _bytes;
        }
        _doc["buffers"] = {
            {{"byteLength", _bytes.size()},
             {"uri", external ? uri : "data:application/octet-stream;base64," + Base64(_bytes)}}};
    }

private:
    static std::size_t Count(std::size_t values, const std::string& type) {
        const std::size_t per = type == "SCALAR" ? 1
                                : type == "VEC2" ? 2
                                : type == "VEC3" ? 3
                                : type == "VEC4" ? 4
                                                 : 16;
        return values / per;
    }
    int Add(const void* data, std::size_t size, int componentType, std::size_t count,
            const char* type) {
        while (_bytes.size() % 4 != 0) {
            _bytes.push_back('\0');
        }
        const std::size_t offset = _bytes.size();
        _bytes.append(static_cast<const char*>(data), size);
        _doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
        const int view = static_cast<int>(_doc["bufferViews"].size()) - 1;
        _doc["accessors"].push_back({{"bufferView", view},
                                     {"componentType", componentType},
                                     {"count", count},
                                     {"type", type}});
        return static_cast<int>(_doc["accessors"].size()) - 1;
    }

    nlohmann::json& _doc;
    std::string _bytes;
};

// With `external`, the buffer is the file "arm.bin" whose bytes it receives.
inline nlohmann::json SkinnedArm(std::string* external = nullptr) {
    nlohmann::json doc;
    doc["asset"] = {{"version", "2.0"}};
    GltfBuffers buffers(doc);
    const int positions = buffers.Floats({1, 2, 0, 0, 2, 0, 0, 3, 0}, "VEC3");
    const int joints = buffers.Bytes({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    const int weights = buffers.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, "VEC4");
    const int indices = buffers.Shorts({0, 1, 2}, "SCALAR");
    // Inverse bind matrices (column by column): the hip at y 1, the knee at y 2.
    const int inverseBinds = buffers.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,
                                             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1},
                                            "MAT4");
    const int times = buffers.Floats({0, 1}, "SCALAR");
    const int moves = buffers.Floats({0, 1, 0, 0, 1, 2}, "VEC3");
    const float s = std::sqrt(0.5f);
    const int turns = buffers.Floats({0, 0, 0, 1, 0, s, 0, s}, "VEC4");
    buffers.Finish(external, "arm.bin");
    doc["scene"] = 0;
    doc["scenes"] = {{{"nodes", {0, 3}}}};
    doc["nodes"] = {{{"name", "Armature"}, {"children", {1}}},
                    {{"name", "Hip"}, {"translation", {0, 1, 0}}, {"children", {2}}},
                    {{"name", "Knee"}, {"translation", {0, 1, 0}}},
                    {{"name", "Body"}, {"mesh", 0}, {"skin", 0}}};
    nlohmann::json primitive = {
        {"attributes", {{"POSITION", positions}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}},
        {"indices", indices},
        {"material", 0}};
    doc["meshes"] = nlohmann::json::array(
        {{{"name", "body"}, {"primitives", nlohmann::json::array({primitive})}}});
    doc["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", inverseBinds}, {"skeleton", 1}}};
    doc["materials"] = {
        {{"name", "red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}}};
    doc["animations"] = {{{"name", "attack"},
                          {"samplers",
                           {{{"input", times}, {"output", moves}, {"interpolation", "LINEAR"}},
                            {{"input", times}, {"output", turns}, {"interpolation", "LINEAR"}}}},
                          {"channels",
                           {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "translation"}}}},
                            {{"sampler", 1}, {"target", {{"node", 2}, {"path", "rotation"}}}}}}}};
    return doc;
}

}  // namespace orv::test
