/*
 * Turns a glTF 2.0 model, as JSON text or a .glb container, into engine assets: meshes, materials,
 * textures, animation clips and one template that ties them together. LoadModel checks size,
 * container and nesting before tinygltf parses, and limits external reads to the model's folder.
 * Converter then builds the node tree first, because bones and animation channels refer to nodes
 * by the ids and paths handed out there. Numeric data passes through Reader, which checks bounds
 * and finiteness, and geometry is mirrored across z on the way. Results reach the caller's list
 * only when the whole model converts.
 */
#include "apps/orv/pack/GltfModel.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/Format.h"
#include "engine/anim/ClipDocument.h"
#include "engine/assets/ImageCodec.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/json/JsonParse.h"
#include "engine/render/MeshDocument.h"
#include "res/LowerInvariant.h"

namespace orv {

namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

// Limit for the model file itself and for each external file: 64 << 20 is 67,108,864 bytes. The
// next constant caps the sum of external reads, so four files of the full size still fit and one
// more byte does not.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr std::uintmax_t kMaxExternalBytes = 256u << 20;
// Run tests the node, mesh, animation and image counts before it allocates per-node state; the
// primitive limit applies per mesh and is tested in AddRenderers.
constexpr std::size_t kMaxNodes = 4096;
constexpr std::size_t kMaxMeshes = 1024;
constexpr std::size_t kMaxPrimitives = 64;
constexpr std::size_t kMaxAnimations = 256;
constexpr std::size_t kMaxImages = 256;
// Leaves room for the template's root below the engine's depth limit.
constexpr int kMaxNodeDepth = engine::SceneObjectTemplate::kMaxDepth - 2;

// ---- reading the file ---------------------------------------------------

// Where tinygltf may read external buffers and images: the model's folder.
struct FileAccess {
    // Must be in the same canonical form that Inside gives the requested path, since the two are
    // compared component by component without touching the disk again.
    fs::path root;
    // Running total over the external reads of one load; a file read twice counts twice.
    std::uintmax_t readBytes = 0;
};

// Resolves the path first, so that ".." and symbolic links are gone before the comparison;
// comparing the raw text would let a link inside the folder lead elsewhere. On success `resolved`
// is the path to open, and callers use it instead of the one they were given.
bool Inside(const FileAccess& access, const std::string& path, fs::path& resolved) {
    std::error_code code;
    resolved = fs::weakly_canonical(fs::path(path), code);
    if (code) {
        return false;
    }
    // With root /m, a request for /m/../x/a.bin resolves to /x/a.bin, whose relative form
    // ../x/a.bin starts with "..", so it is refused. An empty result means the two paths share no
    // common root. Comparing the whole first component keeps a file named "..a.bin" acceptable.
    const fs::path relative = resolved.lexically_relative(access.root);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

// Reports a file outside the folder as not existing, and a directory likewise, because
// is_regular_file must hold too.
bool FileExistsInside(const std::string& path, void* user) {
    fs::path resolved;
    std::error_code code;
    return Inside(*static_cast<FileAccess*>(user), path, resolved) &&
           fs::is_regular_file(resolved, code);
}

// Returns the path as written, so characters such as ~ or $ in a URI stay plain text and the path
// checked by Inside is the one the document named.
std::string ExpandNothing(const std::string& path, void*) {
    return path;
}

// Repeats the folder check that FileExistsInside makes, so a read does not depend on the existence
// callback having run first. On failure the byte total stays as it was and the reason goes to
// `err`.
bool ReadInside(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                void* user) {
    auto& access = *static_cast<FileAccess*>(user);
    fs::path resolved;
    std::error_code code;
    if (!Inside(access, path, resolved)) {
        *err = "refused to read " + path + ": buffers and images must lie in the model's folder";
        return false;
    }
    const std::uintmax_t size = fs::file_size(resolved, code);
    // The order matters: `size` means nothing when `code` is set, and once it is known to be at
    // most kMaxFileBytes the sum with readBytes cannot overflow. The test also comes before the
    // resize, so an oversized file costs no memory.
    if (code || size > kMaxFileBytes || access.readBytes + size > kMaxExternalBytes) {
        *err = "cannot read " + path + " (missing, or more than the model may read)";
        return false;
    }
    std::ifstream in(resolved, std::ios::binary);
    out->resize(static_cast<std::size_t>(size));
    // An empty file is a successful read of nothing; the stream is only asked for bytes when there
    // are some.
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        *err = "cannot read " + path;
        return false;
    }
    // Charged only after the read succeeded.
    access.readBytes += size;
    return true;
}

// Fills the write slot of the callback set with a plain refusal, so loading has no route to the
// disk for output through these callbacks.
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    *err = "the packer writes no files for a model";
    return false;
}

// Keeps an image's bytes as they are; the engine's own decoder reads them
// when the texture loads.
bool KeepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                    const unsigned char* bytes, int size, void*) {
    // A negative size would make the range below run backwards. After this function image->image
    // holds the encoded file, not pixels, and Texture relies on that when it sniffs the format and
    // emits the bytes.
    if (size < 0) {
        return false;
    }
    image->image.assign(bytes, bytes + size);
    return true;
}

std::uint32_t ReadU32(const engine::Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// The .glb container (header, JSON chunk, optional BIN chunk) lies within
// the file; returns the JSON chunk.
bool CheckGlb(const engine::Bytes& bytes, std::string_view& json, std::string& error) {
    // Twenty bytes cover the 12-byte file header and the 8-byte header of the first chunk, so
    // every fixed-offset read below is in range once this test passes.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0 || ReadU32(bytes, 4) != 2) {
        error = "is not a glTF 2.0 binary (.glb) file";
        return false;
    }
    // Held in 64 bits because a length field near the 32-bit maximum would wrap when 20 is added
    // and then pass the comparison. The declared total may be smaller than the data, in which case
    // trailing bytes are ignored, but it may not be larger.
    const std::uint64_t total = ReadU32(bytes, 8);
    const std::uint64_t jsonLength = ReadU32(bytes, 12);
    if (total > bytes.size() || ReadU32(bytes, 16) != 0x4E4F534Au || 20 + jsonLength > total) {
        error = "has a damaged .glb container (lengths or JSON chunk)";
        return false;
    }
    const std::uint64_t next = 20 + jsonLength;
    // With total 100 and jsonLength 60, next is 80: the chunk header ends at 88, so the chunk may
    // hold at most 12 bytes. The header test has to come first, since only then is the length at
    // `next` readable. When next equals total there is no second chunk, which is allowed.
    if (next < total && (next + 8 > total || next + 8 + ReadU32(bytes, next) > total)) {
        error = "has a damaged .glb binary chunk";
        return false;
    }
    json = std::string_view(reinterpret_cast<const char*>(bytes.data()) + 20,
                            static_cast<std::size_t>(jsonLength));
    return true;
}

// Messages set here are written to follow the asset path, as in "is larger than ...". The size
// limit is tested here as well as in the file overload, because bytes can also be handed in
// directly; it also keeps the narrowing casts to unsigned int below exact.
bool LoadModel(const engine::Bytes& bytes, bool binary, const fs::path& folder,
               tinygltf::Model& model, std::string& error) {
    if (bytes.size() > kMaxFileBytes) {
        error = Format("is larger than {0} bytes", kMaxFileBytes);
        return false;
    }
    // For a text file this view is the whole document. For a .glb file CheckGlb narrows it to the
    // JSON chunk, which serves the nesting check; the loader is still given the complete
    // container.
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (binary && !CheckGlb(bytes, json, error)) {
        return false;
    }
    // The JSON library tinygltf uses nests without limit; refuse deep
    // documents before it sees them.
    if (!engine::json::NestingWithin(json)) {
        error = Format("nests JSON deeper than {0} levels", engine::json::kMaxDepth);
        return false;
    }
    // The callbacks receive a raw pointer to this object, so it has to outlive the loader's work;
    // both live and end within this call. The byte total therefore starts at zero for each model.
    FileAccess access;
    std::error_code code;
    access.root = fs::weakly_canonical(folder, code);
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&KeepImageBytes, nullptr);
    loader.SetFsCallbacks({&FileExistsInside, &ExpandNothing, &ReadInside, &RefuseWrite, &access});
    std::string err;
    std::string warn;
    bool ok = false;
    // An exception from the parser is turned into the same error return as an ordinary failure, so
    // callers need to handle only the false result.
    try {
        const std::string base = folder.string();
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                  static_cast<unsigned int>(bytes.size()), base)
                    : loader.LoadASCIIFromString(&model, &err, &warn, json.data(),
                                                 static_cast<unsigned int>(json.size()), base);
    } catch (const std::exception& e) {
        err = e.what();
        ok = false;
    }
    if (!ok) {
        error = "is not a readable glTF 2.0 file: " + (err.empty() ? std::string("unknown") : err);
        return false;
    }
    return true;
}

// ---- accessors ------------------------------------------------------------

int ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// Types that no caller asks for, such as the smaller matrices, give zero. A 4x4 matrix of floats
// has no padding between columns, so its 16 components can be read in sequence like those of a
// vector.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        case TINYGLTF_TYPE_MAT4:
            return 16;
        default:
            return 0;
    }
}

// Widens to double, which holds every 32-bit unsigned integer exactly, so vertex indices survive
// the trip. The copies through memcpy are needed because interleaved data need not be aligned for
// its type. Normalization applies to the 8- and 16-bit types only.
double ReadComponent(const unsigned char* at, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            std::int8_t v;
            std::memcpy(&v, at, 1);
            // Signed values have one more step below zero than above: -128 / 127 is about -1.008,
            // so the result is clamped to -1. The 16-bit case does the same for -32768.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? at[0] / 255.0 : at[0];
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, at, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, at, 2);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, at, 4);
            return v;
        }
        // Reads any remaining type as a float, so the caller must have limited the component type
        // beforehand, as Reader::Read does.
        default: {
            float v;
            std::memcpy(&v, at, 4);
            return v;
        }
    }
}

// Checked access to accessors. It keeps references only, so the model and the error string must
// outlive it; in Converter the string is the same one that Converter::Fail writes, so a false
// result from Read can be passed straight up.
struct Reader {
    const tinygltf::Model& model;
    std::string& error;

    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }

    // Accessor `index` as count x (components of `type`) numbers, each of
    // an allowed component type; integers normalized where the accessor
    // says so. At most maxCount elements; every byte inside its buffer.
    bool Read(int index, const char* what, int type, std::initializer_list<int> componentTypes,
              std::size_t maxCount, std::vector<double>& out, std::size_t& count) {
        // On failure `out` may be empty or partly filled, and `count` is set only after the type
        // and size tests, so callers must use neither when the result is false.
        out.clear();
        if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
            return Fail(Format("{0} names accessor {1}, which is not there", what, index));
        }
        const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
        if (accessor.type != type || std::find(componentTypes.begin(), componentTypes.end(),
                                               accessor.componentType) == componentTypes.end()) {
            return Fail(Format("{0} (accessor {1}) has the wrong element type", what, index));
        }
        if (accessor.sparse.isSparse) {
            return Fail(Format("{0} (accessor {1}) is sparse, which is not packed", what, index));
        }
        // Tested before `out` is resized. An accessor without a buffer view has no data to back
        // its count, so this limit is what bounds the allocation.
        if (accessor.count > maxCount) {
            return Fail(
                Format("{0} (accessor {1}) has more than {2} elements", what, index, maxCount));
        }
        count = accessor.count;
        const int components = ComponentCount(type);
        const std::size_t elementSize =
            static_cast<std::size_t>(components * ComponentSize(accessor.componentType));
        out.resize(count * static_cast<std::size_t>(components), 0.0);
        // glTF defines an accessor without a buffer view as zeros, which the resize has already
        // written. Leaving early for count 0 also keeps count - 1 below from wrapping around.
        if (accessor.bufferView < 0 || count == 0) {
            return true;  // all zeros
        }
        if (static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
            return Fail(
                Format("{0} names buffer view {1}, which is not there", what, accessor.bufferView));
        }
        const tinygltf::BufferView& view =
            model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
            return Fail(Format("{0}: buffer view {1} names a buffer that is not there", what,
                               accessor.bufferView));
        }
        const std::vector<unsigned char>& data =
            model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // A stride of zero means tightly packed elements. A non-zero one may be larger than the
        // element, as in interleaved vertices, but a smaller one would make elements overlap and
        // is refused below.
        const std::size_t stride = view.byteStride ? view.byteStride : elementSize;
        // In 64 bits every sum below stays exact for sizes that fit memory.
        const std::uint64_t viewEnd = static_cast<std::uint64_t>(view.byteOffset) +
                                      static_cast<std::uint64_t>(view.byteLength);
        // The last element needs only its own size, not a full stride. Ten float VEC3 values at
        // offset 0 with stride 16 end at 9 * 16 + 12 = 156, so a view of 156 bytes is enough.
        const std::uint64_t last = static_cast<std::uint64_t>(accessor.byteOffset) +
                                   static_cast<std::uint64_t>(count - 1) * stride + elementSize;
        if (stride < elementSize || view.byteOffset > data.size() || viewEnd > data.size() ||
            accessor.byteOffset > view.byteLength || last > view.byteLength) {
            return Fail(Format("{0} (accessor {1}) reaches past its buffer", what, index));
        }
        const unsigned char* base = data.data() + view.byteOffset + accessor.byteOffset;
        const int componentSize = ComponentSize(accessor.componentType);
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char* element = base + i * stride;
            for (int c = 0; c < components; ++c) {
                const double value = ReadComponent(element + c * componentSize,
                                                   accessor.componentType, accessor.normalized);
                // Float data can hold NaN or infinity. Stopping them here means the later range
                // tests on indices, joints and key times compare ordinary numbers; a NaN would
                // slip through those, since comparisons with it are false.
                if (!std::isfinite(value)) {
                    return Fail(
                        Format("{0} (accessor {1}) holds a value that is not finite", what, index));
                }
                out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = value;
            }
        }
        return true;
    }
};

constexpr std::initializer_list<int> kFloat = {TINYGLTF_COMPONENT_TYPE_FLOAT};
// Integer types are admitted next to float for texture coordinates, colors, weights and rotation
// keys. Whether they are scaled to the unit range is decided by the accessor's own normalized
// flag, in ReadComponent.
constexpr std::initializer_list<int> kFloatOrNormalized = {
    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
    TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_COMPONENT_TYPE_BYTE,
    TINYGLTF_COMPONENT_TYPE_SHORT};

// ---- coordinates ----------------------------------------------------------

// Mirrors a column-major glTF matrix across z: S M S with S = diag(1, 1, -1, 1).
engine::Matrix4x4 Mirrored(const double* m) {
    engine::Matrix4x4 out;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // An element changes sign when exactly one of its row and column is the z axis. The z
            // translation, m[14] at row 2 and column 3, is negated, while the element at row 2 and
            // column 2 is negated twice and so keeps its sign.
            const double sign = ((row == 2) != (column == 2)) ? -1.0 : 1.0;
            out(row, column) = static_cast<float>(m[column * 4 + row] * sign);
        }
    }
    return out;
}

// Local transform in the mirrored space, with the rotation as x, y, z, w. The defaults are the
// identity, so Node has to overwrite only the parts that a node actually gives.
struct Placement {
    double position[3] = {0, 0, 0};
    double rotation[4] = {0, 0, 0, 1};
    double scale[3] = {1, 1, 1};
};

// Splits a mirrored node matrix into translation, rotation and scale.
Placement Decompose(const engine::Matrix4x4& m) {
    // The columns of the upper 3x3 part are the rotated axes times the scale: lengths give the
    // scale, directions the rotation. This reproduces the matrix when the columns are
    // perpendicular, which glTF demands of node matrices, as Placement has no field for shear.
    Placement p;
    for (int r = 0; r < 3; ++r) {
        p.position[r] = m(r, 3);
    }
    double axes[3][3];
    for (int c = 0; c < 3; ++c) {
        double length = 0;
        for (int r = 0; r < 3; ++r) {
            axes[c][r] = m(r, c);
            length += axes[c][r] * axes[c][r];
        }
        length = std::sqrt(length);
        p.scale[c] = length;
        for (int r = 0; r < 3; ++r) {
            // A column of zeros has no direction, so the matching unit axis stands in and the
            // division by zero is avoided; the scale stays 0. A column (0, 2, 0) gives scale 2 and
            // direction (0, 1, 0).
            axes[c][r] = length > 0 ? axes[c][r] / length : (r == c ? 1.0 : 0.0);
        }
    }
    const double det = axes[0][0] * (axes[1][1] * axes[2][2] - axes[2][1] * axes[1][2]) -
                       axes[1][0] * (axes[0][1] * axes[2][2] - axes[2][1] * axes[0][2]) +
                       axes[2][0] * (axes[0][1] * axes[1][2] - axes[1][1] * axes[0][2]);
    // A negative determinant means the axes contain a reflection, which no quaternion can express.
    // Negating both the x scale and the x axis moves the reflection into the scale and leaves
    // their product, and so the matrix, unchanged.
    if (det < 0) {
        p.scale[0] = -p.scale[0];
        for (int r = 0; r < 3; ++r) {
            axes[0][r] = -axes[0][r];
        }
    }
    // Rotation matrix element (row r, column c) is axes[c][r].
    auto R = [&](int r, int c) { return axes[c][r]; };
    // Each branch takes the square root for a component that is sure to be well away from zero and
    // divides by it for the rest, since dividing by a tiny one would lose precision. The identity
    // has trace 3, so s is 4 and w is 1. A half turn about x has the diagonal (1, -1, -1) and
    // trace -1; the second branch then gives s = 4, x = 1 and w = 0.
    const double trace = R(0, 0) + R(1, 1) + R(2, 2);
    double q[4];
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        q[3] = 0.25 * s;
        q[0] = (R(2, 1) - R(1, 2)) / s;
        q[1] = (R(0, 2) - R(2, 0)) / s;
        q[2] = (R(1, 0) - R(0, 1)) / s;
    } else if (R(0, 0) > R(1, 1) && R(0, 0) > R(2, 2)) {
        const double s = std::sqrt(1.0 + R(0, 0) - R(1, 1) - R(2, 2)) * 2;
        q[3] = (R(2, 1) - R(1, 2)) / s;
        q[0] = 0.25 * s;
        q[1] = (R(0, 1) + R(1, 0)) / s;
        q[2] = (R(0, 2) + R(2, 0)) / s;
    } else if (R(1, 1) > R(2, 2)) {
        const double s = std::sqrt(1.0 + R(1, 1) - R(0, 0) - R(2, 2)) * 2;
        q[3] = (R(0, 2) - R(2, 0)) / s;
        q[0] = (R(0, 1) + R(1, 0)) / s;
        q[1] = 0.25 * s;
        q[2] = (R(1, 2) + R(2, 1)) / s;
    } else {
        const double s = std::sqrt(1.0 + R(2, 2) - R(0, 0) - R(1, 1)) * 2;
        q[3] = (R(1, 0) - R(0, 1)) / s;
        q[0] = (R(0, 2) + R(2, 0)) / s;
        q[1] = (R(1, 2) + R(2, 1)) / s;
        q[2] = 0.25 * s;
    }
    std::copy(q, q + 4, p.rotation);
    return p;
}

// True for an empty list, so Node can test optional properties without first asking whether they
// are present.
bool AllFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// ---- the model ------------------------------------------------------------

class Converter {
public:
    Converter(const tinygltf::Model& model, const std::string& assetPath, const GltfNaming& naming,
              std::vector<GltfAsset>& out, std::string& error)
        : _model(model), _naming(naming), _out(out), _error(error), _read{model, error} {
        // For models/robot.glb the folder is "models/", with its slash so that names can be
        // appended directly, and the template becomes models/robot.prefab. The stem for the other
        // assets comes from the naming object instead of the path.
        const auto slash = assetPath.find_last_of('/');
        _folder = slash == std::string::npos ? "" : assetPath.substr(0, slash + 1);
        _stem = _naming.nameOf(assetPath);
        _templatePath = _folder + fs::path(assetPath).stem().string() + ".prefab";
    }

    bool Run() {
        if (_model.nodes.size() > kMaxNodes || _model.meshes.size() > kMaxMeshes ||
            _model.animations.size() > kMaxAnimations || _model.images.size() > kMaxImages) {
            return Fail(Format("has more than {0} nodes, {1} meshes, {2} animations or {3} images",
                               kMaxNodes, kMaxMeshes, kMaxAnimations, kMaxImages));
        }
        std::vector<int> roots;
        if (!SceneRoots(roots)) {
            return false;
        }
        // Zero in _ids means the node is not placed, and NextId starts at 1, so the two cannot be
        // confused. The root object takes id 1 and the nodes follow in depth-first order.
        _ids.assign(_model.nodes.size(), 0);
        _paths.assign(_model.nodes.size(), std::string());
        OrderedJson root;
        root["name"] = fs::path(_templatePath).stem().string();
        root["id"] = NextId();
        OrderedJson children = OrderedJson::array();
        // Shared by all scene roots, because they become siblings under the template's root.
        std::set<std::string> names;
        for (int index : roots) {
            OrderedJson child;
            if (!Node(index, "", 1, names, child)) {
                return false;
            }
            children.push_back(std::move(child));
        }
        // Components that refer to nodes by id come after every node has one.
        if (!NodeComponents(children)) {
            return false;
        }
        OrderedJson clips = OrderedJson::array();
        if (!Animations(clips)) {
            return false;
        }
        // Clips play from a single component on the root, which is why their curve paths start
        // below it. A model without animations gets no such component.
        if (!clips.empty()) {
            root["components"] = OrderedJson::array(
                {{{"type", "Animation"}, {"id", NextId()}, {"fields", {{"clips", clips}}}}});
        }
        root["children"] = std::move(children);
        // Emitted last, so each mesh, material, texture and clip the template refers to is already
        // ahead of it in the output.
        Emit(_templatePath, "SceneObject", root.dump());
        return true;
    }

private:
    // Returns false so that a caller can report and leave in one statement. The text completes a
    // sentence that ReadGltfModel starts with the asset path.
    bool Fail(std::string message) {
        _error = std::move(message);
        return false;
    }

    long long NextId() { return ++_lastId; }

    // Assets point to one another by bundle and asset name, both derived from the path by the
    // naming object. The path given here must therefore be the same one that is passed to Emit.
    OrderedJson Reference(const std::string& assetPath) const {
        return {{"bundle", _naming.bundleOf(assetPath)}, {"asset", _naming.nameOf(assetPath)}};
    }

    void Emit(const std::string& assetPath, const char* type, const std::string& text) {
        _out.push_back({assetPath, type, engine::Bytes(text.begin(), text.end())});
    }

    // Establishes that the nodes form a forest and picks its entry points. Node relies on this: it
    // indexes children without testing them again, and its recursion ends because every node has
    // at most one parent and a root has none.
    bool SceneRoots(std::vector<int>& roots) {
        std::vector<int> parents(_model.nodes.size(), 0);
        for (const tinygltf::Node& node : _model.nodes) {
            for (int child : node.children) {
                if (child < 0 || static_cast<std::size_t>(child) >= _model.nodes.size()) {
                    return Fail(Format("has a child node {0} that is not there", child));
                }
                // A child listed twice by the same parent also reaches 2 and is refused with the
                // same message.
                if (++parents[static_cast<std::size_t>(child)] > 1) {
                    return Fail(Format("has node {0} under two parents", child));
                }
            }
        }
        // Without a default scene the first one is used. If that index has no scene, every node
        // without a parent becomes a root. Nodes outside the chosen scene are left unplaced, and a
        // skin or channel that needs them fails later.
        const int scene = _model.defaultScene >= 0 ? _model.defaultScene : 0;
        if (static_cast<std::size_t>(scene) < _model.scenes.size()) {
            roots = _model.scenes[static_cast<std::size_t>(scene)].nodes;
        } else {
            for (std::size_t i = 0; i < parents.size(); ++i) {
                if (parents[i] == 0) {
                    roots.push_back(static_cast<int>(i));
                }
            }
        }
        // Requiring a root without a parent also shuts out cycles: if A holds B and B holds A,
        // both have a parent, so neither can be entered.
        for (int index : roots) {
            if (index < 0 || static_cast<std::size_t>(index) >= _model.nodes.size() ||
                parents[static_cast<std::size_t>(index)] != 0) {
                return Fail(
                    Format("lists scene node {0}, which is missing or has a parent", index));
            }
        }
        return true;
    }

    // Names unique among siblings (paths find nodes by name), without '/'.
    static std::string UniqueName(std::string name, std::set<std::string>& taken, int index) {
        // Done before the uniqueness test, since it can create a clash: "a/b" next to "a_b"
        // becomes a second "a_b" and ends up as "a_b_1". A slash left in the name would read as a
        // level in a path.
        std::replace(name.begin(), name.end(), '/', '_');
        if (name.empty()) {
            name = "node" + std::to_string(index);
        }
        std::string unique = name;
        // Two siblings named "arm" become "arm" and "arm_1". If "arm_1" is already taken, the
        // count goes on to "arm_2".
        for (int n = 1; taken.count(unique); ++n) {
            unique = name + "_" + std::to_string(n);
        }
        taken.insert(unique);
        return unique;
    }

    // Builds the object for one node and, recursively, its subtree. `siblings` is the set of names
    // used so far under the same parent. Renderers are left out here because a skin may name a
    // joint that comes later in the tree and has no id yet.
    bool Node(int index, const std::string& parentPath, int depth, std::set<std::string>& siblings,
              OrderedJson& out) {
        if (depth > kMaxNodeDepth) {
            return Fail(Format("nests nodes deeper than {0} levels", kMaxNodeDepth));
        }
        const std::size_t at = static_cast<std::size_t>(index);
        // A single parent is already assured by SceneRoots, but a scene may still list the same
        // root twice; that case is caught here.
        if (_ids[at] != 0) {
            return Fail(Format("places node {0} twice", index));
        }
        const tinygltf::Node& node = _model.nodes[at];
        _ids[at] = NextId();
        _nodeOfId[_ids[at]] = index;
        const std::string name = UniqueName(node.name, siblings, index);
        // The template root's own name is left out, so a hand under an arm has the path
        // "arm/hand". Channel uses this text to aim its curves.
        _paths[at] = parentPath.empty() ? name : parentPath + "/" + name;
        out["name"] = name;
        out["id"] = _ids[at];
        Placement placement;
        // A full matrix takes precedence over separate properties. It is mirrored first and split
        // afterwards, so the resulting placement is already in the engine's space.
        if (node.matrix.size() == 16) {
            if (!AllFinite(node.matrix)) {
                return Fail(Format("node {0} has a matrix that is not finite", index));
            }
            placement = Decompose(Mirrored(node.matrix.data()));
        } else {
            if (!AllFinite(node.translation) || !AllFinite(node.rotation) ||
                !AllFinite(node.scale) ||
                (!node.translation.empty() && node.translation.size() != 3) ||
                (!node.rotation.empty() && node.rotation.size() != 4) ||
                (!node.scale.empty() && node.scale.size() != 3)) {
                return Fail(Format("node {0} has a broken translation, rotation or scale", index));
            }
            // Mirroring across z negates the z translation. For the rotation it reverses turns
            // about x and y but not those about z, so the quaternion's x and y change sign. Scale
            // along the axes is unaffected. Channel applies the same signs to animated values, and
            // the two must stay in step.
            if (node.translation.size() == 3) {
                placement.position[0] = node.translation[0];
                placement.position[1] = node.translation[1];
                placement.position[2] = -node.translation[2];
            }
            if (node.rotation.size() == 4) {
                placement.rotation[0] = -node.rotation[0];
                placement.rotation[1] = -node.rotation[1];
                placement.rotation[2] = node.rotation[2];
                placement.rotation[3] = node.rotation[3];
            }
            if (node.scale.size() == 3) {
                std::copy(node.scale.begin(), node.scale.end(), placement.scale);
            }
        }
        out["transform"] = {
            {"position", {placement.position[0], placement.position[1], placement.position[2]}},
            {"rotation",
             {placement.rotation[0], placement.rotation[1], placement.rotation[2],
              placement.rotation[3]}},
            {"scale", {placement.scale[0], placement.scale[1], placement.scale[2]}}};
        // Created as an array so that a leaf writes an empty list; a default JSON value would be
        // null.
        OrderedJson children = OrderedJson::array();
        std::set<std::string> names;
        for (int child : node.children) {
            OrderedJson built;
            if (!Node(child, _paths[at], depth + 1, names, built)) {
                return false;
            }
            children.push_back(std::move(built));
        }
        out["children"] = std::move(children);
        return true;
    }

    // Walks the built tree again and adds each node's renderers (children
    // first: a node with several primitives gains children of its own).
    bool NodeComponents(OrderedJson& children) {
        // The order within the condition matters. Objects that AddRenderers appends for extra
        // primitives have no entry in _nodeOfId, so visiting them afterwards would make the lookup
        // there throw.
        for (OrderedJson& child : children) {
            if (!NodeComponents(child["children"]) || !AddRenderers(child)) {
                return false;
            }
        }
        return true;
    }

    // Finds the glTF node through the id stored in the object, which works because Node recorded
    // each id it wrote. A node without a mesh is left as it is, and a mesh without primitives adds
    // nothing.
    bool AddRenderers(OrderedJson& object) {
        const int index = _nodeOfId.at(object["id"].get<long long>());
        const tinygltf::Node& node = _model.nodes[static_cast<std::size_t>(index)];
        if (node.mesh < 0) {
            return true;
        }
        if (static_cast<std::size_t>(node.mesh) >= _model.meshes.size()) {
            return Fail(Format("node {0} names mesh {1}, which is not there", index, node.mesh));
        }
        if (node.skin >= 0 && static_cast<std::size_t>(node.skin) >= _model.skins.size()) {
            return Fail(Format("node {0} names skin {1}, which is not there", index, node.skin));
        }
        const tinygltf::Mesh& mesh = _model.meshes[static_cast<std::size_t>(node.mesh)];
        if (mesh.primitives.size() > kMaxPrimitives) {
            return Fail(Format("mesh {0} has more than {1} primitives", node.mesh, kMaxPrimitives));
        }
        // Worked out once per node and copied into the renderer of each primitive, since they
        // share the node's skin.
        OrderedJson bones = OrderedJson::array();
        long long rootBone = 0;
        if (node.skin >= 0 && !Bones(node.skin, bones, rootBone)) {
            return false;
        }
        OrderedJson parts = OrderedJson::array();
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            std::string meshPath;
            if (!PrimitiveMesh(node.mesh, p, node.skin, meshPath)) {
                return false;
            }
            // Holds at most one entry, because each primitive is its own mesh with one material. A
            // primitive without a material gives an empty list, not an error.
            OrderedJson materials = OrderedJson::array();
            const int material = mesh.primitives[p].material;
            if (material >= 0) {
                std::string materialPath;
                if (!Material(material, materialPath)) {
                    return false;
                }
                materials.push_back(Reference(materialPath));
            }
            OrderedJson components = OrderedJson::array();
            // A skinned renderer carries its mesh itself, while an unskinned one needs a separate
            // filter component to hold it.
            if (node.skin >= 0) {
                OrderedJson fields = {
                    {"mesh", Reference(meshPath)}, {"materials", materials}, {"bones", bones}};
                // Zero means that Bones found no placed node for the root, and the field is then
                // omitted instead of referring to an id that does not exist.
                if (rootBone) {
                    fields["rootBone"] = {{"ref", rootBone}};
                }
                components.push_back({{"type", "SkinnedMeshRenderer"}, {"fields", fields}});
            } else {
                components.push_back(
                    {{"type", "MeshFilter"}, {"fields", {{"mesh", Reference(meshPath)}}}});
                components.push_back(
                    {{"type", "MeshRenderer"}, {"fields", {{"materials", materials}}}});
            }
            parts.push_back(std::move(components));
        }
        // One primitive sits on the node; several become children of it.
        if (parts.size() == 1) {
            object["components"] = std::move(parts[0]);
            return true;
        }
        // Two primitives on a node named "arm" become the children "arm_0" and "arm_1". They sit
        // one level below the node and so are not covered by the depth test in Node. They are
        // given no transform, so they add none of their own.
        for (std::size_t p = 0; p < parts.size(); ++p) {
            object["children"].push_back(
                {{"name", object["name"].get<std::string>() + "_" + std::to_string(p)},
                 {"id", NextId()},
                 {"components", std::move(parts[p])}});
        }
        return true;
    }

    // Writes one reference per joint, in the skin's order. That order is a contract: the joint
    // numbers in the vertices and the bind poses written by Weights index the same list.
    bool Bones(int skinIndex, OrderedJson& bones, long long& rootBone) {
        const tinygltf::Skin& skin = _model.skins[static_cast<std::size_t>(skinIndex)];
        if (skin.joints.size() > engine::MeshDocument::kMaxBones) {
            return Fail(Format("skin {0} has more than {1} joints", skinIndex,
                               engine::MeshDocument::kMaxBones));
        }
        for (int joint : skin.joints) {
            // An id of zero means the joint lies outside the chosen scene, so the template would
            // have nothing to refer to.
            if (joint < 0 || static_cast<std::size_t>(joint) >= _ids.size() ||
                _ids[static_cast<std::size_t>(joint)] == 0) {
                return Fail(
                    Format("skin {0} has joint {1}, which is not in the scene", skinIndex, joint));
            }
            bones.push_back({{"ref", _ids[static_cast<std::size_t>(joint)]}});
        }
        // The skeleton node is optional in glTF, so the first joint stands in for it. A node that
        // is out of range or not placed leaves rootBone at zero, which is accepted, unlike a
        // missing joint.
        const int root =
            skin.skeleton >= 0 ? skin.skeleton : (skin.joints.empty() ? -1 : skin.joints.front());
        if (root >= 0 && static_cast<std::size_t>(root) < _ids.size()) {
            rootBone = _ids[static_cast<std::size_t>(root)];
        }
        return true;
    }

    // Converts one primitive and returns its asset path. The skin is part of the name because
    // weights are checked against it and bind poses come from it: the same mesh under two skins
    // yields two assets, while two nodes with the same mesh and skin share one.
    bool PrimitiveMesh(int meshIndex, std::size_t p, int skinIndex, std::string& assetPath) {
        assetPath = _folder + _stem + Format("_mesh{0}_{1}", meshIndex, p) +
                    (skinIndex >= 0 ? Format("_skin{0}", skinIndex) : "") + ".mesh";
        // The path is already set at this point, so a repeated request succeeds with a usable path
        // and no second conversion. Recording it before the work is done is harmless, because a
        // failure ends the whole run.
        if (!_made.insert(assetPath).second) {
            return true;
        }
        const tinygltf::Primitive& primitive =
            _model.meshes[static_cast<std::size_t>(meshIndex)].primitives[p];
        const std::string what = Format("mesh {0} primitive {1}", meshIndex, p);
        // tinygltf leaves the mode at -1 when the document does not give one, and glTF's default
        // is triangles.
        if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES) {
            return Fail(what + " is not made of triangles (only triangles are packed)");
        }
        auto attribute = [&](const char* name) {
            auto it = primitive.attributes.find(name);
            return it == primitive.attributes.end() ? -1 : it->second;
        };
        engine::Mesh mesh;
        std::vector<double> values;
        std::size_t count = 0;
        std::size_t n = 0;
        if (attribute("POSITION") < 0) {
            return Fail(what + " has no POSITION");
        }
        // The number of positions becomes the vertex count against which every other attribute and
        // index is measured, so this read must come first.
        if (!_read.Read(attribute("POSITION"), (what + " POSITION").c_str(), TINYGLTF_TYPE_VEC3,
                        kFloat, engine::MeshDocument::kMaxVertices, values, count)) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            mesh.vertices.emplace_back(static_cast<float>(values[i * 3]),
                                       static_cast<float>(values[i * 3 + 1]),
                                       static_cast<float>(-values[i * 3 + 2]));
        }
        // Read has already refused more entries than vertices, so this catches the shorter lists.
        // It looks at `n` as left by the latest Read and must be called right after it.
        auto sameCount = [&](const char* name) {
            if (n != count) {
                return Fail(
                    Format("{0} {1} has {2} entries for {3} vertices", what, name, n, count));
            }
            return true;
        };
        if (attribute("NORMAL") >= 0) {
            if (!_read.Read(attribute("NORMAL"), (what + " NORMAL").c_str(), TINYGLTF_TYPE_VEC3,
                            kFloat, count, values, n) ||
                !sameCount("NORMAL")) {
                return false;
            }
            for (std::size_t i = 0; i < n; ++i) {
                mesh.normals.emplace_back(static_cast<float>(values[i * 3]),
                                          static_cast<float>(values[i * 3 + 1]),
                                          static_cast<float>(-values[i * 3 + 2]));
            }
        }
        if (attribute("TEXCOORD_0") >= 0) {
            if (!_read.Read(attribute("TEXCOORD_0"), (what + " TEXCOORD_0").c_str(),
                            TINYGLTF_TYPE_VEC2, kFloatOrNormalized, count, values, n) ||
                !sameCount("TEXCOORD_0")) {
                return false;
            }
            // glTF counts v from the top of the image, so it is flipped here: 0.25 becomes 0.75.
            for (std::size_t i = 0; i < n; ++i) {
                mesh.uv.emplace_back(static_cast<float>(values[i * 2]),
                                     static_cast<float>(1.0 - values[i * 2 + 1]));
            }
        }
        if (int colors = attribute("COLOR_0"); colors >= 0) {
            // Colors may have three or four components, and the accessor decides which. An index
            // out of range falls back to three, and Read then reports the missing accessor.
            // Three-component colors get an alpha of 1.
            const bool rgba =
                static_cast<std::size_t>(colors) < _model.accessors.size() &&
                _model.accessors[static_cast<std::size_t>(colors)].type == TINYGLTF_TYPE_VEC4;
            const std::size_t per = rgba ? 4 : 3;
            if (!_read.Read(colors, (what + " COLOR_0").c_str(),
                            rgba ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, kFloatOrNormalized,
                            count, values, n) ||
                !sameCount("COLOR_0")) {
                return false;
            }
            for (std::size_t i = 0; i < n; ++i) {
                const double* c = &values[i * per];
                mesh.colors.emplace_back(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                         static_cast<float>(c[2]),
                                         rgba ? static_cast<float>(c[3]) : 1.0f);
            }
        }
        if (skinIndex >= 0 && !Weights(primitive, what, skinIndex, count, mesh)) {
            return false;
        }
        if (primitive.indices >= 0) {
            if (!_read.Read(
                    primitive.indices, (what + " indices").c_str(), TINYGLTF_TYPE_SCALAR,
                    {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                     TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                    engine::MeshDocument::kMaxIndices, values, n)) {
                return false;
            }
            for (double index : values) {
                // Compared as a double before the cast, because a 32-bit unsigned index may be too
                // large for an int. With 8 vertices, 7 is the last index accepted.
                if (index >= static_cast<double>(count)) {
                    return Fail(Format("{0} has an index past its {1} vertices", what, count));
                }
                mesh.triangles.push_back(static_cast<int>(index));
            }
        } else {
            // Without an index list the vertices are used in their stored order, three to a
            // triangle.
            for (std::size_t i = 0; i < count; ++i) {
                mesh.triangles.push_back(static_cast<int>(i));
            }
        }
        // Integer division drops an incomplete last triangle: 7 indices give 7 / 3 * 3 = 6.
        mesh.triangles.resize(mesh.triangles.size() / 3 * 3);
        Emit(assetPath, "Mesh", engine::MeshDocument::Encode(mesh));
        return true;
    }

    // Fills the bone weights and bind poses of a skinned primitive. `count` is the vertex count
    // found by PrimitiveMesh, and both attributes must match it exactly. AddRenderers has already
    // checked skinIndex against the model.
    bool Weights(const tinygltf::Primitive& primitive, const std::string& what, int skinIndex,
                 std::size_t count, engine::Mesh& mesh) {
        const tinygltf::Skin& skin = _model.skins[static_cast<std::size_t>(skinIndex)];
        auto joints = primitive.attributes.find("JOINTS_0");
        auto weights = primitive.attributes.find("WEIGHTS_0");
        if (joints == primitive.attributes.end() || weights == primitive.attributes.end()) {
            return Fail(what + " is skinned but has no JOINTS_0 and WEIGHTS_0");
        }
        std::vector<double> j;
        std::vector<double> w;
        std::size_t nj = 0;
        std::size_t nw = 0;
        if (!_read.Read(
                joints->second, (what + " JOINTS_0").c_str(), TINYGLTF_TYPE_VEC4,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                count, j, nj) ||
            !_read.Read(weights->second, (what + " WEIGHTS_0").c_str(), TINYGLTF_TYPE_VEC4,
                        kFloatOrNormalized, count, w, nw)) {
            return false;
        }
        if (nj != count || nw != count) {
            return Fail(what + " has joints or weights for fewer vertices than it has");
        }
        for (std::size_t i = 0; i < count; ++i) {
            engine::BoneWeight bone;
            // Gives the four separately named fields of a weight an index, so that they can be
            // filled in a loop from groups of four values: vertex 2, slot 1 comes from element 9.
            int* indices[4] = {&bone.boneIndex0, &bone.boneIndex1, &bone.boneIndex2,
                               &bone.boneIndex3};
            float* amounts[4] = {&bone.weight0, &bone.weight1, &bone.weight2, &bone.weight3};
            for (int k = 0; k < 4; ++k) {
                const double joint = j[i * 4 + static_cast<std::size_t>(k)];
                // The number is a position in the skin's joint list, not a node index. It is
                // checked even when the matching weight is zero, so every stored bone index is
                // valid for the list that Bones writes.
                if (joint >= static_cast<double>(skin.joints.size())) {
                    return Fail(Format("{0} names joint {1} of a skin with {2}", what, joint,
                                       skin.joints.size()));
                }
                *indices[k] = static_cast<int>(joint);
                *amounts[k] = static_cast<float>(w[i * 4 + static_cast<std::size_t>(k)]);
            }
            mesh.boneWeights.push_back(bone);
        }
        std::vector<double> matrices;
        std::size_t n = 0;
        // Read caps the matrices at the number of joints and the test below refuses fewer, so
        // there is exactly one per joint. If the skin gives none, n stays 0 and the loop uses the
        // identity, as glTF prescribes.
        if (skin.inverseBindMatrices >= 0) {
            if (!_read.Read(skin.inverseBindMatrices,
                            Format("skin {0} inverseBindMatrices", skinIndex).c_str(),
                            TINYGLTF_TYPE_MAT4, kFloat, skin.joints.size(), matrices, n)) {
                return false;
            }
            if (n != skin.joints.size()) {
                return Fail(Format("skin {0} has {1} inverse bind matrices for {2} joints",
                                   skinIndex, n, skin.joints.size()));
            }
        }
        for (std::size_t b = 0; b < skin.joints.size(); ++b) {
            static constexpr double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0,
                                                     0, 0, 1, 0, 0, 0, 0, 1};
            // Bind matrices are mirrored just like the nodes. Two mirrored matrices multiply to
            // the mirror of their product, because the inner pair of reflections cancels, so
            // skinning still lines up with the converted bones.
            mesh.bindposes.push_back(Mirrored(n ? &matrices[b * 16] : kIdentity));
        }
        return true;
    }

    // Expects an index of at least zero; AddRenderers skips primitives without a material. Only
    // the base color and its texture are carried over. Like PrimitiveMesh, it hands back the path
    // of an existing asset when the material was converted before.
    bool Material(int index, std::string& assetPath) {
        if (static_cast<std::size_t>(index) >= _model.materials.size()) {
            return Fail(Format("a primitive names material {0}, which is not there", index));
        }
        assetPath = _folder + _stem + Format("_mat{0}", index) + ".mat";
        if (!_made.insert(assetPath).second) {
            return true;
        }
        const tinygltf::Material& material = _model.materials[static_cast<std::size_t>(index)];
        const auto& pbr = material.pbrMetallicRoughness;
        OrderedJson doc = {{"shader", "Unlit/Texture"}};
        // A factor of the wrong size or with a value that is not finite is left out without an
        // error, and the material is written without a color entry.
        if (pbr.baseColorFactor.size() == 4 && AllFinite(pbr.baseColorFactor)) {
            doc["colors"] = {{"_Color", pbr.baseColorFactor}};
        }
        if (pbr.baseColorTexture.index >= 0) {
            std::string texturePath;
            if (!Texture(pbr.baseColorTexture.index, texturePath)) {
                return false;
            }
            doc["textures"] = {{"_MainTex", Reference(texturePath)}};
        }
        Emit(assetPath, "Material", doc.dump());
        return true;
    }

    // Resolves a texture to its source image and names the asset after the image, so two textures
    // that share an image also share one asset.
    bool Texture(int index, std::string& assetPath) {
        if (static_cast<std::size_t>(index) >= _model.textures.size()) {
            return Fail(Format("a material names texture {0}, which is not there", index));
        }
        const int source = _model.textures[static_cast<std::size_t>(index)].source;
        if (source < 0 || static_cast<std::size_t>(source) >= _model.images.size()) {
            return Fail(Format("texture {0} names image {1}, which is not there", index, source));
        }
        const tinygltf::Image& image = _model.images[static_cast<std::size_t>(source)];
        engine::Bytes bytes(image.image.begin(), image.image.end());
        // The format is taken from the bytes themselves, and so is the file extension; neither the
        // image's declared type nor its URI is consulted. KeepImageBytes has to have stored the
        // encoded data for this to work.
        const auto kind = engine::SniffImage(bytes);
        if (!kind) {
            return Fail(Format("image {0} is not a PNG or JPEG image", source));
        }
        assetPath = _folder + _stem + Format("_tex{0}", source) +
                    (*kind == engine::ImageKind::Png ? ".png" : ".jpg");
        if (_made.insert(assetPath).second) {
            _out.push_back({assetPath, "Texture2D", std::move(bytes)});
        }
        return true;
    }

    // Writes one clip asset per animation and collects the entries for the component on the root.
    // Needs the ids and paths from Node, so it runs after the tree is complete. The key total runs
    // across all clips, which makes the key limit one for the whole model.
    bool Animations(OrderedJson& clips) {
        std::size_t totalKeys = 0;
        std::set<std::string> names;
        for (std::size_t a = 0; a < _model.animations.size(); ++a) {
            const tinygltf::Animation& animation = _model.animations[a];
            engine::AnimationClip clip;
            std::string name = animation.name.empty() ? "anim" + std::to_string(a) : animation.name;
            // Clips are listed by name on the component, so duplicates are refused instead of
            // renamed. Unnamed animations take part too, under names such as "anim0".
            if (!names.insert(name).second) {
                return Fail("has two animations named " + name);
            }
            clip.SetName(name);
            clip.wrapMode = engine::WrapMode::Once;
            for (std::size_t c = 0; c < animation.channels.size(); ++c) {
                if (!Channel(animation, a, c, clip, totalKeys)) {
                    return false;
                }
            }
            // Only the file name is altered; the clip keeps its original name. Different names can
            // meet here: "run.fast" and "run/fast" both become "run_fast", and the test below then
            // refuses the model.
            std::string safe = name;
            std::replace_if(
                safe.begin(), safe.end(),
                [](char ch) { return ch == '/' || ch == '\\' || ch == '.'; }, '_');
            const std::string clipPath = _folder + _stem + "_" + safe + ".anim";
            // Lowercased so that "Run" and "run" count as the same asset. Only this key is
            // changed, and the emitted path keeps its case.
            if (!_made.insert(ToLowerInvariant(clipPath)).second) {
                return Fail("has two animations whose asset names are the same: " + name);
            }
            Emit(clipPath, "AnimationClip", engine::ClipDocument::Encode(clip));
            clips.push_back({{"name", name}, {"clip", Reference(clipPath)}});
        }
        return true;
    }

    // Splits one animated property into a curve per component and adds them to the clip. The time
    // list, checked value list, signs and path are shared by those curves.
    bool Channel(const tinygltf::Animation& animation, std::size_t a, std::size_t c,
                 engine::AnimationClip& clip, std::size_t& totalKeys) {
        const tinygltf::AnimationChannel& channel = animation.channels[c];
        const std::string what = Format("animation {0} channel {1}", a, c);
        if (channel.target_path == "weights") {
            return true;  // morph targets are not packed
        }
        int components = 0;
        const char* property = nullptr;
        if (channel.target_path == "translation") {
            components = 3;
            property = "localPosition";
        } else if (channel.target_path == "rotation") {
            components = 4;
            property = "localRotation";
        } else if (channel.target_path == "scale") {
            components = 3;
            property = "localScale";
        } else {
            return Fail(what + " animates an unknown path " + channel.target_path);
        }
        // An animated node outside the chosen scene has no path for a curve to name, so the
        // channel fails instead of being dropped.
        if (channel.target_node < 0 ||
            static_cast<std::size_t>(channel.target_node) >= _model.nodes.size() ||
            _ids[static_cast<std::size_t>(channel.target_node)] == 0) {
            return Fail(what + " targets a node that is not in the scene");
        }
        if (channel.sampler < 0 ||
            static_cast<std::size_t>(channel.sampler) >= animation.samplers.size()) {
            return Fail(what + " names a sampler that is not there");
        }
        const tinygltf::AnimationSampler& sampler =
            animation.samplers[static_cast<std::size_t>(channel.sampler)];
        const bool cubic = sampler.interpolation == "CUBICSPLINE";
        const bool step = sampler.interpolation == "STEP";
        std::vector<double> times;
        std::vector<double> values;
        std::size_t count = 0;
        std::size_t n = 0;
        // What is left of the model's key allowance. Each key time costs one key per component, so
        // with 10 left a translation may have 10 / 3 = 3 times and uses 9. This also keeps the
        // subtraction from going below zero on the next channel.
        const std::size_t budget = engine::ClipDocument::kMaxKeys - totalKeys;
        if (!_read.Read(sampler.input, (what + " input").c_str(), TINYGLTF_TYPE_SCALAR, kFloat,
                        budget / static_cast<std::size_t>(components), times, count) ||
            !_read.Read(sampler.output, (what + " output").c_str(),
                        components == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                        components == 4 ? kFloatOrNormalized : kFloat, count * (cubic ? 3 : 1),
                        values, n)) {
            return false;
        }
        // Cubic samplers store three outputs per key time (in-tangent, value, out-tangent), the
        // others one. Two cubic key times therefore need exactly six outputs.
        if (n != count * (cubic ? 3 : 1)) {
            return Fail(Format("{0} has {1} outputs for {2} key times", what, n, count));
        }
        for (std::size_t k = 0; k < count; ++k) {
            // Equal neighboring times are accepted; only a step backwards or a negative time is
            // refused.
            if (times[k] < 0 || (k > 0 && times[k] < times[k - 1])) {
                return Fail(what + " has key times that are negative or out of order");
            }
        }
        totalKeys += count * static_cast<std::size_t>(components);
        // Mirroring across z: translation z and rotation x, y change sign.
        auto sign = [&](int component) {
            // Must agree with the signs that Node gives to resting transforms. Position and scale
            // both have three components, so they are told apart by the letter after "local": a P
            // means position, whose z is negated, while scale keeps its sign.
            if (components == 4) {
                return component < 2 ? -1.0 : 1.0;
            }
            return property[5] == 'P' && component == 2 ? -1.0 : 1.0;
        };
        static constexpr const char* kAxes = "xyzw";
        const std::string& path = _paths[static_cast<std::size_t>(channel.target_node)];
        const std::size_t stride = static_cast<std::size_t>(components);
        for (int component = 0; component < components; ++component) {
            std::vector<engine::Keyframe> keys;
            keys.reserve(count);
            for (std::size_t k = 0; k < count; ++k) {
                engine::Keyframe key;
                key.time = static_cast<float>(times[k]);
                const double s = sign(component);
                if (cubic) {
                    // For a cubic translation, y of key 1 has its in-tangent at 1 * 3 * 3 + 1 =
                    // 10, its value at 13 and its out-tangent at 16. Tangents take the same sign
                    // as the value, because negating a curve also negates its slope.
                    const std::size_t base = k * 3 * stride + static_cast<std::size_t>(component);
                    key.inTangent = static_cast<float>(values[base] * s);
                    key.value = static_cast<float>(values[base + stride] * s);
                    key.outTangent = static_cast<float>(values[base + 2 * stride] * s);
                    key.interpolation = engine::KeyInterpolation::Hermite;
                } else {
                    key.value = static_cast<float>(
                        values[k * stride + static_cast<std::size_t>(component)] * s);
                    // Any interpolation other than CUBICSPLINE and STEP is treated as linear.
                    key.interpolation = step ? engine::KeyInterpolation::Constant
                                             : engine::KeyInterpolation::Linear;
                }
                keys.push_back(key);
            }
            // Curves are addressed by node path and component, for example "arm/hand" with
            // "localPosition.x".
            clip.SetCurve(path, std::string(property) + "." + kAxes[component],
                          engine::AnimationCurve(std::move(keys)));
        }
        return true;
    }

    // The model, naming object, output list and error string belong to the caller and must stay
    // alive until Run returns.
    const tinygltf::Model& _model;
    const GltfNaming& _naming;
    std::vector<GltfAsset>& _out;
    std::string& _error;
    Reader _read;
    std::string _folder;
    std::string _stem;
    std::string _templatePath;
    // Last id handed out. Nodes, the objects added for extra primitives, the root and its
    // animation component draw from the same sequence, so ids are unique within the template.
    long long _lastId = 0;
    // Template ids and paths below the root, per node (0: not placed).
    std::vector<long long> _ids;
    std::vector<std::string> _paths;
    // Covers only objects made by Node. The root and the objects added for extra primitives are
    // absent, so a lookup with their ids throws.
    std::unordered_map<long long, int> _nodeOfId;
    // Paths already produced, used to share meshes, materials and textures and to detect clashing
    // clips. Clip paths are stored in lower case, the others as written.
    std::set<std::string> _made;
};

}  // namespace

// Judges by the extension alone and ignores its case, so "A.GLB" qualifies; the contents are
// checked when the model is read.
bool IsGltfFile(const std::string& assetPath) {
    const std::string extension = ToLowerInvariant(fs::path(assetPath).extension().string());
    return extension == ".gltf" || extension == ".glb";
}

// Loads and converts from memory; `folder` is where external buffers and images may be found. New
// assets are appended to `out` and what it already holds is kept.
bool ReadGltfModel(const engine::Bytes& bytes, bool binary, const fs::path& folder,
                   const std::string& assetPath, const GltfNaming& naming,
                   std::vector<GltfAsset>& out, std::string& error) {
    tinygltf::Model model;
    std::string reason;
    if (!LoadModel(bytes, binary, folder, model, reason)) {
        error = assetPath + " " + reason;
        return false;
    }
    // Collected separately so that a model failing halfway leaves the caller's list unchanged. The
    // converter writes its message into `reason` by reference, and the asset path is put in front
    // of it below.
    std::vector<GltfAsset> assets;
    Converter converter(model, assetPath, naming, assets, reason);
    if (!converter.Run()) {
        error = assetPath + ": " + reason;
        return false;
    }
    out.insert(out.end(), std::make_move_iterator(assets.begin()),
               std::make_move_iterator(assets.end()));
    return true;
}

bool ReadGltfModel(const fs::path& file, const std::string& assetPath, const GltfNaming& naming,
                   std::vector<GltfAsset>& out, std::string& error) {
    std::error_code code;
    const std::uintmax_t size = fs::file_size(file, code);
    // Checked before the buffer is allocated, so an oversized file is turned away without being
    // read.
    if (code || size > kMaxFileBytes) {
        error = assetPath + Format(" cannot be read, or is larger than {0} bytes", kMaxFileBytes);
        return false;
    }
    engine::Bytes bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A file that has become shorter since its size was taken fails here, because the stream
    // cannot deliver the requested number of bytes.
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = assetPath + " cannot be read";
        return false;
    }
    // Unlike the overload above, which is told the format, this one picks it from the file on disk
    // and not from the asset path. Everything except .glb is parsed as JSON text.
    const bool binary = ToLowerInvariant(file.extension().string()) == ".glb";
    return ReadGltfModel(bytes, binary, file.parent_path(), assetPath, naming, out, error);
}

}  // namespace orv
