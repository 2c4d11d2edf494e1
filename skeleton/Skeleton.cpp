/*
 * Holds the working pose of one skeleton and turns its local bone values into world transforms.
 * The constructor builds bones and slots from the shared data, applies the setup pose and composes
 * the transforms once. After that, a change to a bone's local values or to the skeleton's position
 * or scale shows in the world values only once UpdateWorldTransform runs again. Slots get their
 * attachments by name, from the current skin first and the default skin second.
 */
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv::skeleton {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

}  // namespace

void Bone::SetToSetupPose() {
    x = _data->x;
    y = _data->y;
    rotation = _data->rotation;
    scaleX = _data->scaleX;
    scaleY = _data->scaleY;
    shearX = _data->shearX;
    shearY = _data->shearY;
}

float Bone::WorldRotationX() const {
    // (a, c) is where the bone's x axis lands in world space, so its angle is the rotation and its
    // length, below, the x scale.
    return std::atan2(c, a) * kRadToDeg;
}

float Bone::WorldScaleX() const {
    return std::sqrt(a * a + c * c);
}

float Bone::WorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    _bones.reserve(_data->bones.size());
    for (const auto& bone : _data->bones) {
        _bones.emplace_back(bone);
    }
    _slots.reserve(_data->slots.size());
    for (std::size_t i = 0; i < _data->slots.size(); ++i) {
        _slots.emplace_back(_data->slots[i], static_cast<int>(i));
    }
    // The bones posed themselves when constructed; the slots still need their attachments and the
    // draw order its size.
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    const int index = _data->FindBoneIndex(name);
    return index < 0 ? nullptr : &_bones[index];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    const int index = _data->FindSlotIndex(name);
    return index < 0 ? nullptr : &_slots[index];
}

std::shared_ptr<Attachment> Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    if (_skin) {
        if (auto found = _skin->GetAttachment(slot, name)) {
            return found;
        }
    }
    const Skin* defaultSkin = _data->DefaultSkin();
    return defaultSkin ? defaultSkin->GetAttachment(slot, name) : nullptr;
}

void Skeleton::SetAttachment(int slot, const std::string& name) {
    _slots[slot].SetAttachment(GetAttachment(slot, name));
}

bool Skeleton::NoteMismatch(const Animation& animation) {
    if (std::find(_mismatched.begin(), _mismatched.end(), &animation) != _mismatched.end()) {
        return false;
    }
    _mismatched.push_back(&animation);
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& bone : _bones) {
        bone.SetToSetupPose();
    }
}

void Skeleton::SetSlotsToSetupPose() {
    _drawOrder.resize(_slots.size());
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _drawOrder[i] = static_cast<int>(i);
        _slots[i].color = _slots[i].Data().color;
        // The name resolves through the skin set at this moment, so a later SetSkin leaves the
        // slot's attachment as it is.
        SetAttachment(static_cast<int>(i), _slots[i].Data().attachmentName);
    }
}

void Skeleton::UpdateWorldTransform() {
    for (auto& bone : _bones) {
        const float rotationX = (bone.rotation + bone.shearX) * kDegToRad;
        const float cosX = std::cos(rotationX);
        const float sinX = std::sin(rotationX);
        // cos(r + 90°) is -sin r and sin(r + 90°) is cos r. This also holds when both shears are
        // equal, as they then turn both axes alike.
        float cosY = -sinX;
        float sinY = cosX;
        // Unsheared bones (most) have their y axis a right angle on: one turn to compute.
        if (bone.shearY != bone.shearX) {
            const float rotationY = (bone.rotation + 90.0f + bone.shearY) * kDegToRad;
            cosY = std::cos(rotationY);
            sinY = std::sin(rotationY);
        }
        const float la = cosX * bone.scaleX;
        const float lb = cosY * bone.scaleY;
        const float lc = sinX * bone.scaleX;
        const float ld = sinY * bone.scaleY;
        const int parentIndex = bone.Parent();
        if (parentIndex < 0) {
            // A root takes the skeleton's own scale and position. scaleX multiplies the x row and
            // scaleY the y row, so a scaleX of -1 mirrors the figure, and children inherit it
            // through the parent's matrix.
            bone.a = la * scaleX;
            bone.b = lb * scaleX;
            bone.c = lc * scaleY;
            bone.d = ld * scaleY;
            bone.worldX = bone.x * scaleX + x;
            bone.worldY = bone.y * scaleY + y;
            continue;
        }
        // Parents come before children, so the parent's transform is current.
        // Read into locals: the stores to this bone cannot alias them then.
        const Bone& parent = _bones[parentIndex];
        const float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
        const float px = parent.worldX, py = parent.worldY;
        // With a parent at (10, 0) turned by 90 degrees (a 0, b -1, c 1, d 0), a child at (5, 0)
        // lands at (10, 5).
        bone.worldX = pa * bone.x + pb * bone.y + px;
        bone.worldY = pc * bone.x + pd * bone.y + py;
        bone.a = pa * la + pb * lc;
        bone.b = pa * lb + pb * ld;
        bone.c = pc * la + pd * lc;
        bone.d = pc * lb + pd * ld;
    }
}

}  // namespace orv::skeleton
