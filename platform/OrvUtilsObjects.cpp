// Object paths and searches, the quad mesh, interpolation, the ground point
// and camera captures.

#include <cmath>

#include "core/app/ScriptHost.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/ReadPixels.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvUtils.h"
#include "platform/sdk/CameraRender.h"

namespace orv {

using engine::SceneObject;
using engine::Transform;

std::string OrvUtils::GetFullPath(SceneObject* go) {
    if (!go) {
        return {};
    }
    std::string path = go->Name();
    Transform* parent = go->GetTransform()->Parent();
    // The limit counts ancestors, so a path has at most 11 names.
    for (int i = 0; i < 10 && parent; ++i, parent = parent->Parent()) {
        // The layer itself is left out: a Button in Panel in Root under "WindowLayer_2" gives
        // "Button/Panel/Root".
        if (parent->Name().find("WindowLayer_") != std::string::npos) {
            break;
        }
        path += "/" + parent->Name();
    }
    return path;
}

void OrvUtils::BigDataRecord(SceneObject* go, const std::string& type, const std::string& actType,
                             const std::string& other) {
    IScriptHost* host = ScriptHost::Live();
    // Checked before the path is built, so without a script host no hierarchy walk takes place.
    if (!go || !host) {
        return;
    }
    host->CallGlobal("__G__BIGDATA_RECORD__", {GetFullPath(go), type, actType, other});
}

// Looks at direct children only and returns the first exact match in child order. FindDeepChild is
// the one that goes further down.
SceneObject* OrvUtils::FindChild(SceneObject* obj, const std::string& name) {
    if (!obj) {
        return nullptr;
    }
    Transform* transform = obj->GetTransform();
    for (int i = 0; i < transform->ChildCount(); ++i) {
        Transform* child = transform->GetChild(i);
        if (child->Name() == name) {
            return child->GetSceneObject();
        }
    }
    return nullptr;
}

Transform* OrvUtils::FindDeepChild(Transform* target, const std::string& childName) {
    if (!target) {
        return nullptr;
    }
    if (Transform* found = target->Find(childName)) {
        return found;
    }
    // Each child's whole subtree is searched before the next child, so a deep match under the
    // first child wins over a shallower one under the second.
    for (int i = 0; i < target->ChildCount(); ++i) {
        if (Transform* found = FindDeepChild(target->GetChild(i), childName)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Mesh> OrvUtils::CreatePlane(float width, float height, float pivotX,
                                                    float pivotZ, const engine::Rect& uvRect,
                                                    const engine::Color& color) {
    // The pivot is an offset from the centre in fractions of the size: 0 centres the quad, while
    // width 2 with pivotX 0.5 gives x from -2 to 0.
    const float x0 = -width / 2 - width * pivotX;
    const float x1 = width / 2 - width * pivotX;
    const float z0 = -height / 2 - height * pivotZ;
    const float z1 = height / 2 - height * pivotZ;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetName("Mesh");
    // The corners go round the quad from (x0, z0). The uv list and the triangle indices depend on
    // this order, so all three must change together.
    mesh->vertices = {{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}};
    const float u = uvRect.x, v = uvRect.y, w = uvRect.width, h = uvRect.height;
    mesh->uv = {{u, v}, {u, v + h}, {u + w, v + h}, {u + w, v}};
    mesh->colors.assign(4, color);
    // Two triangles share the diagonal from corner 0 to corner 2 and wind the same way, so both
    // face the same side.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Maps d from the range d1 to d2 onto a1 to a2: with 0, 10, 100, 200, a d of 5 gives 150, and 12
// gives 200 with limit or 220 without. d1 and d2 must differ, since their difference is the
// divisor.
float OrvUtils::LinearInterpokation(float d1, float d2, float a1, float a2, float d, bool limit) {
    if (limit) {
        if (d1 < d2) {
            if (d > d2) {
                return a2;
            }
            if (d < d1) {
                return a1;
            }
        } else {
            // The range runs downwards here, so a d above d1 lies before the start and takes a1.
            if (d > d1) {
                return a1;
            }
            if (d < d2) {
                return a2;
            }
        }
    }
    return a1 + (a2 - a1) * (d - d1) / (d2 - d1);
}

engine::Vector3 OrvUtils::Tracing(const engine::Vector3& lineVector,
                                  const engine::Vector3& linePoint) {
    // Keeps a nearly level line from being divided by almost zero. A line through the origin also
    // gives the zero vector, so the result alone doesn't tell the two apart.
    if (std::fabs(lineVector.y) < 0.000001f) {
        return engine::Vector3(0.0f, 0.0f, 0.0f);
    }
    // Steps along the line until y is 0: from (0, 10, 0) along (1, -2, 0), t is 5 and the point is
    // (5, 0, 0). A negative t is accepted, so the point may lie behind linePoint.
    const float t = -linePoint.y / lineVector.y;
    return engine::Vector3(linePoint.x + lineVector.x * t, 0.0f, linePoint.z + lineVector.z * t);
}

std::shared_ptr<engine::Texture2D> OrvUtils::CameraCapture(
    const std::vector<engine::Camera*>& camera, const engine::Rect& rect, int rWidth, int rHeight) {
    // A new target is made for each capture; its size is separate from rect, which picks the part
    // that is read back.
    auto target = std::make_shared<engine::RenderTexture>(rWidth, rHeight, 24,
                                                          engine::RenderTextureFormat::ARGB32);
    return RenderCamerasAndRead(target, camera, rect, engine::TextureFormat::RGBA32, true);
}

bool OrvUtils::Texture2DLoadImg(engine::Texture2D* texture, std::span<const std::uint8_t> data) {
    // A null texture gives false without the data being looked at.
    return texture && texture->LoadImage(data);
}

engine::Bytes OrvUtils::EncodeToPNG(engine::Texture2D* tex) {
    return tex ? tex->EncodeToPNG() : engine::Bytes();
}

}  // namespace orv
