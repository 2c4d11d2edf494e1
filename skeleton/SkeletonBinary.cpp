/*
 * Serialises skeleton data to a little-endian binary form and reads it back. Reading mirrors
 * writing field by field, so each Write function and its Read partner must keep the same order. A
 * read error is not thrown but latched in the Reader: later reads yield zeros, loops stop on Ok(),
 * and ReadSkeletonBinary discards the partial data at the end. Bones come before slots, and events
 * before animations, so that indices can be checked against lists already read. The whole-skeleton
 * check and the scale and atlas step follow once the last byte is consumed.
 */
#include "skeleton/SkeletonBinary.h"

#include <cmath>
#include <cstring>

#include "skeleton/SkeletonCheck.h"

namespace orv::skeleton {

namespace {

// Builds the output by shifting bytes out one at a time, so the result does not depend on the
// host's byte order. Take moves the buffer away and must be the last call.
class Writer {
public:
    void U8(std::uint8_t value) { _bytes.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            U8(static_cast<std::uint8_t>(value >> shift));
        }
    }
    // Negative values survive as two's complement: a root's parent of -1 is written as FF FF FF
    // FF, and I32 in the Reader turns it back.
    void I32(int value) { U32(static_cast<std::uint32_t>(value)); }
    // Also used for indices. The value is cut to 32 bits, so counts must stay below 2^32 and
    // indices must not be negative.
    void Count(std::size_t count) { U32(static_cast<std::uint32_t>(count)); }
    void F32(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    // Writes no length: the reader must already know it, as it does for mesh data from the vertex
    // count.
    void Floats(const std::vector<float>& values) {
        for (const float value : values) {
            F32(value);
        }
    }
    void String(const std::string& text) {
        Count(text.size());
        _bytes.insert(_bytes.end(), text.begin(), text.end());
    }
    void Color(const engine::Color& color) {
        F32(color.r);
        F32(color.g);
        F32(color.b);
        F32(color.a);
    }
    engine::Bytes Take() { return std::move(_bytes); }

private:
    engine::Bytes _bytes;
};

// Reads little-endian values; every read fails, and stays failed, past the
// end. Counts are checked against what is left before anything is sized.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    bool Ok() const { return _ok; }
    const std::string& Error() const { return _error; }
    void Fail(const std::string& reason) {
        if (_ok) {
            _ok = false;
            _error = reason + " at byte " + std::to_string(_position);
        }
    }
    // _position never passes the end, as Take moves it only after checking the size, so this
    // cannot wrap.
    std::size_t Left() const { return _bytes.size() - _position; }

    bool Take(void* out, std::size_t size) {
        if (!_ok || size > Left()) {
            Fail("the file ends early");
            // The output is zeroed so that callers may use it without testing each read; the
            // position stays put.
            std::memset(out, 0, size);
            return false;
        }
        std::memcpy(out, _bytes.data() + _position, size);
        _position += size;
        return true;
    }
    std::uint8_t U8() {
        std::uint8_t value;
        Take(&value, 1);
        return value;
    }
    std::uint16_t U16() {
        std::uint8_t raw[2];
        Take(raw, 2);
        return static_cast<std::uint16_t>(raw[0] | raw[1] << 8);
    }
    std::uint32_t U32() {
        std::uint8_t raw[4];
        Take(raw, 4);
        // The bytes 01 02 00 00 give 1 + 2 * 256 = 513. The casts come before the shifts because a
        // byte promotes to int, where a shift by 24 could reach the sign bit.
        return static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
               static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24;
    }
    int I32() { return static_cast<int>(U32()); }
    float F32() {
        const std::uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity fail here, once, before they could spread through every transform
        // computed from them.
        if (!std::isfinite(value)) {
            Fail("a number is not finite");
            return 0.0f;
        }
        return value;
    }
    // A count of items of at least `minimumSize` bytes each that can fit in what is left.
    std::size_t Count(std::size_t minimumSize, const char* what) {
        // The 64-bit product cannot wrap for the small minimums used here, and the test comes
        // before the caller allocates. With a minimum of 40, a count of 1000 needs 40000 bytes
        // left.
        const std::uint32_t count = U32();
        if (_ok && static_cast<std::uint64_t>(count) * minimumSize > Left()) {
            Fail(std::string("the count of ") + what + " (" + std::to_string(count) +
                 ") is larger than the file");
            return 0;
        }
        return _ok ? count : 0;
    }
    // An index below `size`.
    int Index(std::size_t size, const char* what) {
        const std::uint32_t index = U32();
        // With a size of 0 every index fails. The 0 returned on failure is a placeholder, so the
        // result counts only while Ok() holds.
        if (_ok && index >= size) {
            Fail(std::string(what) + " index " + std::to_string(index) + " is out of range");
            return 0;
        }
        return static_cast<int>(index);
    }
    std::string String() {
        const std::size_t size = Count(1, "string bytes");
        std::string text(size, '\0');
        Take(text.data(), size);
        return text;
    }
    std::vector<float> Floats(std::size_t count) {
        if (static_cast<std::uint64_t>(count) * 4 > Left()) {
            Fail("the file ends early");
            return {};
        }
        std::vector<float> values(count);
        for (auto& value : values) {
            value = F32();
        }
        return values;
    }
    engine::Color Color() {
        engine::Color color;
        color.r = F32();
        color.g = F32();
        color.b = F32();
        color.a = F32();
        return color;
    }

private:
    std::string_view _bytes;
    std::size_t _position = 0;
    bool _ok = true;
    std::string _error;
};

// Writes the common fields, then those of the type. Page coordinates and the atlas region are left
// out, because they depend on the atlas given at reading. ReadAttachment must take the fields in
// this order.
void WriteAttachment(Writer& out, const Attachment& attachment) {
    out.U8(static_cast<std::uint8_t>(attachment.Type()));
    out.String(attachment.name);
    out.String(attachment.path);
    out.Color(attachment.color);
    if (attachment.Type() == AttachmentType::Region) {
        const auto& region = static_cast<const RegionAttachment&>(attachment);
        for (const float value : {region.x, region.y, region.rotation, region.scaleX, region.scaleY,
                                  region.width, region.height}) {
            out.F32(value);
        }
        return;
    }
    const auto& mesh = static_cast<const MeshAttachment&>(attachment);
    const int vertexCount = mesh.VertexCount();
    // One count serves the positions, the region UVs and worldVerticesLength, so regionUVs must
    // hold exactly two floats per vertex, and vertices too when there are no weights.
    out.Count(vertexCount);
    out.U8(mesh.bones.empty() ? 0 : 1);
    if (mesh.bones.empty()) {
        out.Floats(mesh.vertices);
    } else {
        // Two cursors, because the arrays advance at different rates: a vertex with two influences
        // takes 3 entries of bones (count and two indices) and 6 of vertices (x, y, weight twice).
        std::size_t boneCursor = 0;
        std::size_t valueCursor = 0;
        for (int i = 0; i < vertexCount; ++i) {
            const int influences = mesh.bones[boneCursor++];
            out.Count(influences);
            for (int k = 0; k < influences; ++k) {
                out.Count(mesh.bones[boneCursor++]);
                for (int v = 0; v < 3; ++v) {
                    out.F32(mesh.vertices[valueCursor++]);
                }
            }
        }
    }
    out.Floats(mesh.regionUVs);
    out.Count(mesh.triangles.size());
    for (const auto index : mesh.triangles) {
        out.U16(index);
    }
    out.Count(mesh.edges.size());
    for (const auto index : mesh.edges) {
        out.U16(index);
    }
    out.Count(mesh.hullLength);
    out.F32(mesh.width);
    out.F32(mesh.height);
}

// Writes the four kinds of key in the order ReadAnimation expects: curves, attachments, draw
// order, events. Within a timeline the arrays run parallel, so names, orders and curves need one
// entry per time.
void WriteAnimation(Writer& out, const Animation& animation) {
    out.String(animation.name);
    out.F32(animation.duration);
    out.Count(animation.curves.size());
    for (const auto& timeline : animation.curves) {
        out.U8(static_cast<std::uint8_t>(timeline.type));
        out.Count(timeline.target);
        out.Count(timeline.times.size());
        const int width = ValuesPerKey(timeline.type);
        for (std::size_t i = 0; i < timeline.times.size(); ++i) {
            out.F32(timeline.times[i]);
            for (int v = 0; v < width; ++v) {
                // Values lie flat, width per key: with a width of 4, key 2 starts at index 8.
                out.F32(timeline.values[i * width + v]);
            }
            const Curve& curve = timeline.curves[i];
            out.U8(static_cast<std::uint8_t>(curve.type));
            // Control points follow only a Bézier key; other keys end with the type byte, which is
            // why the reader's minimum key size counts one byte for the curve.
            if (curve.type == CurveType::Bezier) {
                for (const float value : {curve.cx1, curve.cy1, curve.cx2, curve.cy2}) {
                    out.F32(value);
                }
            }
        }
    }
    out.Count(animation.attachments.size());
    for (const auto& timeline : animation.attachments) {
        out.Count(timeline.slot);
        out.Count(timeline.times.size());
        for (std::size_t i = 0; i < timeline.times.size(); ++i) {
            out.F32(timeline.times[i]);
            out.String(timeline.names[i]);
        }
    }
    out.Count(animation.drawOrder.times.size());
    for (std::size_t i = 0; i < animation.drawOrder.times.size(); ++i) {
        out.F32(animation.drawOrder.times[i]);
        out.Count(animation.drawOrder.orders[i].size());
        for (const int slot : animation.drawOrder.orders[i]) {
            out.Count(slot);
        }
    }
    out.Count(animation.events.size());
    for (const auto& key : animation.events) {
        out.F32(key.time);
        out.Count(key.event);
        out.I32(key.intValue);
        out.F32(key.floatValue);
        out.String(key.stringValue);
    }
}

// Returns null for an unknown type. After other failures it returns a partly filled object, so
// callers must test Ok(), not the pointer.
std::shared_ptr<Attachment> ReadAttachment(Reader& in, std::size_t boneCount) {
    const std::uint8_t type = in.U8();
    std::string name = in.String();
    std::string path = in.String();
    const engine::Color color = in.Color();
    std::shared_ptr<Attachment> attachment;
    if (type == static_cast<std::uint8_t>(AttachmentType::Region)) {
        auto region = std::make_shared<RegionAttachment>(std::move(name));
        region->x = in.F32();
        region->y = in.F32();
        region->rotation = in.F32();
        region->scaleX = in.F32();
        region->scaleY = in.F32();
        region->width = in.F32();
        region->height = in.F32();
        attachment = region;
    } else if (type == static_cast<std::uint8_t>(AttachmentType::Mesh)) {
        auto mesh = std::make_shared<MeshAttachment>(std::move(name));
        // Each vertex has at least its two texture coordinates.
        const std::size_t vertexCount = in.Count(8, "mesh vertices");
        const bool weighted = in.U8() != 0;
        if (weighted) {
            for (std::size_t i = 0; i < vertexCount && in.Ok(); ++i) {
                const std::size_t influences = in.Count(16, "vertex weights");
                if (influences == 0) {
                    in.Fail("a weighted vertex has no bones");
                    break;
                }
                mesh->bones.push_back(static_cast<int>(influences));
                for (std::size_t k = 0; k < influences && in.Ok(); ++k) {
                    mesh->bones.push_back(in.Index(boneCount, "weighted bone"));
                    for (int v = 0; v < 3; ++v) {
                        mesh->vertices.push_back(in.F32());
                    }
                }
            }
        } else {
            mesh->vertices = in.Floats(vertexCount * 2);
        }
        mesh->worldVerticesLength = static_cast<int>(vertexCount * 2);
        mesh->regionUVs = in.Floats(vertexCount * 2);
        // Counts indices, not triangles: two triangles give 6 here.
        const std::size_t triangleCount = in.Count(2, "triangle indices");
        mesh->triangles.resize(triangleCount);
        for (auto& index : mesh->triangles) {
            index = in.U16();
        }
        const std::size_t edgeCount = in.Count(2, "edge indices");
        mesh->edges.resize(edgeCount);
        for (auto& index : mesh->edges) {
            index = in.U16();
        }
        // The hull length is a number with no items behind it, so the minimum is 0 and the size
        // test always passes. Clearing the top bit keeps the int from going negative: 0x80000003
        // becomes 3.
        mesh->hullLength = static_cast<int>(in.Count(0, "hull vertices") & 0x7fffffff);
        mesh->width = in.F32();
        mesh->height = in.F32();
        attachment = mesh;
    } else {
        in.Fail("unknown attachment type " + std::to_string(type));
        return nullptr;
    }
    attachment->path = std::move(path);
    attachment->color = color;
    return attachment;
}

CurveTimeline ReadCurveTimeline(Reader& in, const SkeletonData& data) {
    CurveTimeline timeline;
    const std::uint8_t type = in.U8();
    if (type > static_cast<std::uint8_t>(TimelineType::Color)) {
        in.Fail("unknown timeline type " + std::to_string(type));
        return timeline;
    }
    timeline.type = static_cast<TimelineType>(type);
    const std::size_t targets =
        timeline.type == TimelineType::Color ? data.slots.size() : data.bones.size();
    timeline.target = in.Index(targets, timeline.type == TimelineType::Color ? "slot" : "bone");
    const int width = ValuesPerKey(timeline.type);
    // Time, values and the curve type byte: with two values per key that is 4 + 8 + 1 = 13 bytes.
    const std::size_t keys = in.Count(4 + 4 * width + 1, "keys");
    timeline.times.reserve(keys);
    timeline.values.reserve(keys * width);
    timeline.curves.reserve(keys);
    for (std::size_t i = 0; i < keys && in.Ok(); ++i) {
        timeline.times.push_back(in.F32());
        for (int v = 0; v < width; ++v) {
            timeline.values.push_back(in.F32());
        }
        const std::uint8_t curveType = in.U8();
        if (curveType == static_cast<std::uint8_t>(CurveType::Bezier)) {
            const float cx1 = in.F32();
            const float cy1 = in.F32();
            const float cx2 = in.F32();
            const float cy2 = in.F32();
            // Bezier clamps the control x values again, so x stays monotone in t whatever the file
            // holds.
            timeline.curves.push_back(Curve::Bezier(cx1, cy1, cx2, cy2));
        } else if (curveType <= static_cast<std::uint8_t>(CurveType::Stepped)) {
            timeline.curves.push_back({static_cast<CurveType>(curveType)});
        } else {
            in.Fail("unknown curve type " + std::to_string(curveType));
        }
    }
    return timeline;
}

Animation ReadAnimation(Reader& in, const SkeletonData& data) {
    Animation animation;
    animation.name = in.String();
    animation.duration = in.F32();
    // A timeline without keys takes 9 bytes: type, target and key count, 1 + 4 + 4.
    const std::size_t curveCount = in.Count(9, "timelines");
    for (std::size_t i = 0; i < curveCount && in.Ok(); ++i) {
        animation.curves.push_back(ReadCurveTimeline(in, data));
    }
    const std::size_t attachmentCount = in.Count(8, "attachment timelines");
    for (std::size_t i = 0; i < attachmentCount && in.Ok(); ++i) {
        AttachmentTimeline timeline;
        timeline.slot = in.Index(data.slots.size(), "slot");
        const std::size_t keys = in.Count(8, "keys");
        for (std::size_t k = 0; k < keys && in.Ok(); ++k) {
            timeline.times.push_back(in.F32());
            timeline.names.push_back(in.String());
        }
        animation.attachments.push_back(std::move(timeline));
    }
    const std::size_t orderKeys = in.Count(8, "draw-order keys");
    for (std::size_t k = 0; k < orderKeys && in.Ok(); ++k) {
        animation.drawOrder.times.push_back(in.F32());
        const std::size_t size = in.Count(4, "draw-order slots");
        std::vector<int> order;
        order.reserve(size);
        for (std::size_t s = 0; s < size && in.Ok(); ++s) {
            order.push_back(in.Index(data.slots.size(), "draw-order slot"));
        }
        animation.drawOrder.orders.push_back(std::move(order));
    }
    const std::size_t eventKeys = in.Count(20, "event keys");
    for (std::size_t k = 0; k < eventKeys && in.Ok(); ++k) {
        EventKey key;
        key.time = in.F32();
        key.event = in.Index(data.events.size(), "event");
        key.intValue = in.I32();
        key.floatValue = in.F32();
        key.stringValue = in.String();
        animation.events.push_back(std::move(key));
    }
    return animation;
}

// Reads the sections in order of dependence: slots refer to bones, attachments to slots and bones,
// and animations to bones, slots and events. Each loop also stops on a failure, leaving data
// incomplete for the caller to drop.
void ReadBody(Reader& in, SkeletonData& data) {
    data.name = in.String();
    // The minimums given to Count assume empty strings and lists. Here name length, parent and
    // eight floats make 10 * 4 = 40 bytes.
    const std::size_t boneCount = in.Count(40, "bones");
    for (std::size_t i = 0; i < boneCount && in.Ok(); ++i) {
        BoneData bone;
        bone.name = in.String();
        bone.parent = in.I32();
        // A parent must come earlier in the list, so bone 0 can only be a root.
        // UpdateWorldTransform relies on this order to make one pass, and it also rules out
        // cycles.
        if (bone.parent < -1 || bone.parent >= static_cast<int>(i)) {
            in.Fail("bone " + std::to_string(i) + " has a parent index out of range");
        }
        bone.length = in.F32();
        bone.x = in.F32();
        bone.y = in.F32();
        bone.rotation = in.F32();
        bone.scaleX = in.F32();
        bone.scaleY = in.F32();
        bone.shearX = in.F32();
        bone.shearY = in.F32();
        data.bones.push_back(std::move(bone));
    }
    const std::size_t slotCount = in.Count(28, "slots");
    for (std::size_t i = 0; i < slotCount && in.Ok(); ++i) {
        SlotData slot;
        slot.name = in.String();
        slot.bone = in.Index(data.bones.size(), "slot bone");
        slot.color = in.Color();
        slot.attachmentName = in.String();
        data.slots.push_back(std::move(slot));
    }
    const std::size_t eventCount = in.Count(16, "events");
    for (std::size_t i = 0; i < eventCount && in.Ok(); ++i) {
        EventData event;
        event.name = in.String();
        event.intValue = in.I32();
        event.floatValue = in.F32();
        event.stringValue = in.String();
        data.events.push_back(std::move(event));
    }
    const std::size_t skinCount = in.Count(8, "skins");
    for (std::size_t i = 0; i < skinCount && in.Ok(); ++i) {
        Skin skin(in.String());
        // Slot and key length (8), then type byte, name and path lengths and colour (1 + 8 + 16 =
        // 25) give 33, the part common to both attachment types.
        const std::size_t attachmentCount = in.Count(33, "attachments");
        for (std::size_t k = 0; k < attachmentCount && in.Ok(); ++k) {
            const int slot = in.Index(data.slots.size(), "attachment slot");
            std::string key = in.String();
            auto attachment = ReadAttachment(in, data.bones.size());
            // After a failure the attachment may be null or half read, so only complete ones enter
            // the skin.
            if (in.Ok()) {
                skin.SetAttachment(slot, key, std::move(attachment));
            }
        }
        data.skins.push_back(std::move(skin));
    }
    const std::size_t animationCount = in.Count(24, "animations");
    for (std::size_t i = 0; i < animationCount && in.Ok(); ++i) {
        data.animations.push_back(ReadAnimation(in, data));
    }
    // A valid file ends exactly here; leftover bytes mean that the layout was misread or data was
    // appended.
    if (in.Ok() && in.Left() != 0) {
        in.Fail("unexpected bytes after the skeleton");
    }
}

}  // namespace

// Emits the header and then the sections in ReadBody's order. The reader accepts only
// kSkeletonFormatVersion, so a layout change needs a new number, or older files would be read with
// the wrong fields.
engine::Bytes WriteSkeletonBinary(const SkeletonData& data) {
    Writer out;
    for (const char c : kSkeletonMagic) {
        out.U8(static_cast<std::uint8_t>(c));
    }
    out.U32(kSkeletonFormatVersion);
    out.String(data.name);
    out.Count(data.bones.size());
    for (const auto& bone : data.bones) {
        out.String(bone.name);
        out.I32(bone.parent);
        for (const float value : {bone.length, bone.x, bone.y, bone.rotation, bone.scaleX,
                                  bone.scaleY, bone.shearX, bone.shearY}) {
            out.F32(value);
        }
    }
    out.Count(data.slots.size());
    for (const auto& slot : data.slots) {
        out.String(slot.name);
        out.Count(slot.bone);
        out.Color(slot.color);
        out.String(slot.attachmentName);
    }
    out.Count(data.events.size());
    for (const auto& event : data.events) {
        out.String(event.name);
        out.I32(event.intValue);
        out.F32(event.floatValue);
        out.String(event.stringValue);
    }
    out.Count(data.skins.size());
    for (const auto& skin : data.skins) {
        out.String(skin.Name());
        out.Count(skin.Attachments().size());
        for (const auto& [key, attachment] : skin.Attachments()) {
            // The skin's key, slot and name, is stored apart from the attachment's own name, since
            // the two names can differ. The attachment is dereferenced next and must not be null.
            out.Count(key.first);
            out.String(key.second);
            WriteAttachment(out, *attachment);
        }
    }
    out.Count(data.animations.size());
    for (const auto& animation : data.animations) {
        WriteAnimation(out, animation);
    }
    return out.Take();
}

// Returns null with the reason in error, or the finished data. scale and atlas play no part in
// parsing and are used only in the last step.
std::shared_ptr<SkeletonData> ReadSkeletonBinary(std::string_view bytes, std::string& error,
                                                 float scale, const Atlas* atlas) {
    Reader in(bytes);
    char magic[4];
    in.Take(magic, sizeof magic);
    if (!in.Ok() || std::memcmp(magic, kSkeletonMagic, sizeof magic) != 0) {
        error = "skeleton file: not a skeleton (no \"ORVS\" header)";
        return nullptr;
    }
    const std::uint32_t version = in.U32();
    // A file that ends inside the version skips this message: Ok() is already false, ReadBody then
    // adds nothing, and the early end is reported below.
    if (in.Ok() && version != kSkeletonFormatVersion) {
        error = "skeleton file: format version " + std::to_string(version) + " is not " +
                std::to_string(kSkeletonFormatVersion);
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    ReadBody(in, *data);
    if (!in.Ok()) {
        error = "skeleton file: " + in.Error();
        return nullptr;
    }
    // Parsing has checked only index ranges, parent order and finite numbers; the remaining checks
    // run here, before FinishSkeletonData gets the data. The reason arrives in error and then
    // takes the prefix.
    if (!CheckSkeletonData(*data, error)) {
        error = "skeleton file: " + error;
        return nullptr;
    }
    FinishSkeletonData(*data, scale, atlas);
    return data;
}

}  // namespace orv::skeleton
