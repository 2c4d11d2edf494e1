/*
 * Validates built skeleton data, then turns it in place into the form used for posing.
 * CheckSkeletonData goes through bones, slots, skins and animations, hands meshes and animations
 * to their own helpers, and stops at the first failure with its reason in the shared error string.
 * FinishSkeletonData then scales lengths, binds atlas regions and prepares the animations. It must
 * run after a successful check, because its helpers dereference attachments and cast them by type
 * without testing again.
 */
#include "skeleton/SkeletonCheck.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Atlas.h"

namespace orv::skeleton {

namespace {

// With size 3 this accepts 0 to 2. An empty list accepts nothing, so any reference into it fails.
bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Equal neighbouring times pass, and so does an empty list; callers that need at least one key
// test for that themselves.
bool Ascending(const std::vector<float>& times) {
    return std::is_sorted(times.begin(), times.end());
}

// Checks the array sizes first and then the indices, so each loop reads only entries already known
// to exist.
bool CheckMesh(const MeshAttachment& mesh, std::size_t boneCount, std::string& error) {
    const int vertexCount = mesh.VertexCount();
    // The sign is tested before the cast, since a negative length would turn into a huge unsigned
    // number. The length counts single coordinates, two to a vertex, so a length of 8 needs 8
    // texture values.
    if (mesh.worldVerticesLength < 0 || mesh.worldVerticesLength % 2 != 0 ||
        mesh.regionUVs.size() != static_cast<std::size_t>(mesh.worldVerticesLength)) {
        error = "mesh \"" + mesh.name + "\" has " + std::to_string(mesh.regionUVs.size()) +
                " texture coordinates for " + std::to_string(vertexCount) + " vertices";
        return false;
    }
    // Without bones the mesh is unweighted, and its vertices hold one plain coordinate pair per
    // vertex.
    if (mesh.bones.empty()) {
        if (mesh.vertices.size() != static_cast<std::size_t>(mesh.worldVerticesLength)) {
            error = "mesh \"" + mesh.name + "\" has the wrong number of vertex values";
            return false;
        }
    } else {
        // A weighted mesh stores, for each vertex, an influence count followed by that many bone
        // indices. For example, bones {2, 0, 3, 1, 0} describes two vertices with 2 + 1 = 3
        // influences, which need 9 vertex values.
        std::size_t boneCursor = 0;
        std::size_t influences = 0;
        for (int i = 0; i < vertexCount; ++i) {
            if (boneCursor >= mesh.bones.size()) {
                error = "mesh \"" + mesh.name + "\" lacks weights for its vertices";
                return false;
            }
            const int count = mesh.bones[boneCursor++];
            // The cursor is already past the count, so the subtraction gives the entries left for
            // indices and cannot wrap. In a list of 3 entries a first count of 2 fits and 3 does
            // not. Testing for less than 1 first keeps negative counts out of the cast.
            if (count < 1 || static_cast<std::size_t>(count) > mesh.bones.size() - boneCursor) {
                error = "mesh \"" + mesh.name + "\" has a bad influence count";
                return false;
            }
            for (int k = 0; k < count; ++k) {
                if (!InRange(mesh.bones[boneCursor++], boneCount)) {
                    error = "mesh \"" + mesh.name + "\" weights a bone out of range";
                    return false;
                }
            }
            influences += count;
        }
        // Both arrays must be used up exactly: leftover bone entries are as wrong as missing ones,
        // and each influence takes three vertex values.
        if (boneCursor != mesh.bones.size() || mesh.vertices.size() != influences * 3) {
            error = "mesh \"" + mesh.name + "\" has the wrong number of weights";
            return false;
        }
    }
    if (mesh.triangles.size() % 3 != 0) {
        error = "mesh \"" + mesh.name + "\" has an incomplete triangle";
        return false;
    }
    const auto outside = [&](std::uint16_t index) { return index >= vertexCount; };
    if (std::any_of(mesh.triangles.begin(), mesh.triangles.end(), outside) ||
        std::any_of(mesh.edges.begin(), mesh.edges.end(), outside)) {
        error = "mesh \"" + mesh.name + "\" names a vertex out of range";
        return false;
    }
    if (mesh.hullLength < 0 || mesh.hullLength > vertexCount) {
        error = "mesh \"" + mesh.name + "\" has a hull longer than its vertices";
        return false;
    }
    return true;
}

// Covers curves, attachment keys, draw orders, events and the duration in turn; each failure goes
// through the lambda, which prefixes the animation's name.
bool CheckAnimation(const Animation& animation, const SkeletonData& data, std::string& error) {
    const auto fail = [&](const std::string& reason) {
        error = "animation \"" + animation.name + "\": " + reason;
        return false;
    };
    for (const auto& timeline : animation.curves) {
        // Color timelines target a slot and all other curve types a bone, so the same index may be
        // valid for one and not for the other.
        const std::size_t targets =
            timeline.type == TimelineType::Color ? data.slots.size() : data.bones.size();
        if (!InRange(timeline.target, targets)) {
            return fail("a timeline's target is out of range");
        }
        const std::size_t keys = timeline.times.size();
        // A curve timeline needs at least one key, one curve entry per key and a fixed number of
        // values per key. With two values per key, 3 keys need exactly 6 values.
        if (keys == 0 || timeline.curves.size() != keys ||
            timeline.values.size() != keys * ValuesPerKey(timeline.type) ||
            !Ascending(timeline.times)) {
            return fail("a timeline's keys are inconsistent or out of order");
        }
    }
    for (const auto& timeline : animation.attachments) {
        if (!InRange(timeline.slot, data.slots.size()) || timeline.times.empty() ||
            timeline.names.size() != timeline.times.size() || !Ascending(timeline.times)) {
            return fail("an attachment timeline is inconsistent");
        }
    }
    // Unlike the timelines above, this one may have no keys at all.
    const auto& drawOrder = animation.drawOrder;
    if (drawOrder.orders.size() != drawOrder.times.size() || !Ascending(drawOrder.times)) {
        return fail("the draw-order timeline is inconsistent");
    }
    std::vector<bool> seen;
    for (const auto& order : drawOrder.orders) {
        // An empty order is accepted as a key without a slot list; any other must be a full
        // permutation.
        if (order.empty()) {
            continue;
        }
        if (order.size() != data.slots.size()) {
            return fail("a draw order does not list every slot once");
        }
        // The size matches, each index is in range and none repeats, so every slot must occur.
        // With 3 slots {2, 0, 1} passes, while {2, 0, 2} fails at its third entry.
        seen.assign(order.size(), false);
        for (const int slot : order) {
            if (!InRange(slot, order.size()) || seen[slot]) {
                return fail("a draw order does not list every slot once");
            }
            seen[slot] = true;
        }
    }
    for (std::size_t i = 0; i < animation.events.size(); ++i) {
        const auto& key = animation.events[i];
        // The test on i guards the look back at the previous key. Events may share a time, but may
        // not go backwards.
        if (!InRange(key.event, data.events.size()) ||
            (i > 0 && key.time < animation.events[i - 1].time)) {
            return fail("an event key is out of range or out of order");
        }
    }
    // The finite test is needed for NaN, which would pass the comparison with zero.
    if (!std::isfinite(animation.duration) || animation.duration < 0.0f) {
        return fail("the duration is not a time");
    }
    return true;
}

}  // namespace

bool CheckSkeletonData(const SkeletonData& data, std::string& error) {
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        const int parent = data.bones[i].parent;
        // Bone 2 may have parent -1, 0 or 1, and bone 0 only -1. This rules out cycles and lets
        // one forward pass reach each parent before its children.
        if (parent < -1 || parent >= static_cast<int>(i)) {
            error = "bone \"" + data.bones[i].name + "\" has a parent that is not an earlier bone";
            return false;
        }
    }
    for (const auto& slot : data.slots) {
        if (!InRange(slot.bone, data.bones.size())) {
            error = "slot \"" + slot.name + "\" names a bone out of range";
            return false;
        }
    }
    for (const auto& skin : data.skins) {
        for (const auto& [key, attachment] : skin.Attachments()) {
            // Null attachments are refused here too, which is why the finishing steps can
            // dereference them directly.
            if (!InRange(key.first, data.slots.size()) || !attachment) {
                error = "skin \"" + skin.Name() + "\" names a slot out of range";
                return false;
            }
            if (attachment->Type() == AttachmentType::Mesh &&
                !CheckMesh(static_cast<const MeshAttachment&>(*attachment), data.bones.size(),
                           error)) {
                return false;
            }
        }
    }
    for (const auto& animation : data.animations) {
        if (!CheckAnimation(animation, data, error)) {
            return false;
        }
    }
    return true;
}

namespace {

// Multiplies in place, so a second call would scale the data again. Rotations, bone scales and
// shears are not lengths and stay as they are.
void ScaleSkeletonData(SkeletonData& data, float scale) {
    if (scale == 1.0f) {
        return;
    }
    for (auto& bone : data.bones) {
        bone.length *= scale;
        bone.x *= scale;
        bone.y *= scale;
    }
    for (auto& skin : data.skins) {
        // The map is const, but the shared pointers in it lead to mutable attachments, so they can
        // be edited without touching the keys.
        for (const auto& [key, attachment] : skin.Attachments()) {
            if (attachment->Type() == AttachmentType::Region) {
                auto& region = static_cast<RegionAttachment&>(*attachment);
                region.x *= scale;
                region.y *= scale;
                region.width *= scale;
                region.height *= scale;
                continue;
            }
            auto& mesh = static_cast<MeshAttachment&>(*attachment);
            mesh.width *= scale;
            mesh.height *= scale;
            // Weighted vertices are triples whose third value is the weight, which must not
            // change. At scale 2, {10, 4, 0.5} becomes {20, 8, 0.5}.
            const std::size_t stride = mesh.bones.empty() ? 2 : 3;
            for (std::size_t i = 0; i + 1 < mesh.vertices.size(); i += stride) {
                mesh.vertices[i] *= scale;
                mesh.vertices[i + 1] *= scale;
            }
        }
    }
    for (auto& animation : data.animations) {
        for (auto& timeline : animation.curves) {
            if (timeline.type == TimelineType::Translate) {
                for (auto& value : timeline.values) {
                    value *= scale;
                }
            }
        }
    }
}

// Sets the region on every attachment, clearing it when there is no atlas. Anything that is not a
// region attachment is handled as a mesh.
void BindAtlas(SkeletonData& data, const Atlas* atlas) {
    for (auto& skin : data.skins) {
        for (const auto& [key, attachment] : skin.Attachments()) {
            const std::string& lookup =
                attachment->path.empty() ? attachment->name : attachment->path;
            attachment->region = atlas ? atlas->FindRegion(lookup) : nullptr;
            const AtlasRegion* region = attachment->region.get();
            if (attachment->Type() == AttachmentType::Region) {
                auto& quad = static_cast<RegionAttachment&>(*attachment);
                if (region) {
                    quad.SetUVs(region->u, region->v, region->u2, region->v2, region->rotate);
                } else {
                    quad.SetUVs(0.0f, 1.0f, 1.0f, 0.0f, false);
                }
                quad.UpdateOffset();
                continue;
            }
            auto& mesh = static_cast<MeshAttachment&>(*attachment);
            // Without a region the mesh keeps the region fields it already has, and its
            // coordinates are still derived from them below.
            if (region) {
                mesh.regionU = region->u;
                mesh.regionV = region->v;
                mesh.regionU2 = region->u2;
                mesh.regionV2 = region->v2;
                mesh.regionRotate = region->rotate;
                mesh.regionWidth = static_cast<float>(region->width);
                mesh.regionHeight = static_cast<float>(region->height);
            }
            mesh.UpdateUVs();
        }
    }
}

}  // namespace

// The scale goes first so that the values derived while binding, and then the animations'
// preparation, work from final lengths. Call it once per skeleton, since scaling accumulates.
void FinishSkeletonData(SkeletonData& data, float scale, const Atlas* atlas) {
    ScaleSkeletonData(data, scale);
    BindAtlas(data, atlas);
    for (auto& animation : data.animations) {
        animation.Prepare();
    }
}

}  // namespace orv::skeleton
