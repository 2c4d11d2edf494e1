#pragma once
// A reflecting water surface: whenever a camera is about to draw the water,
// a mirrored copy of that camera (one per rendering camera, kept) renders
// the world above the water plane into a texture that the water's material
// reads as "_ReflectionTex". Reflections never nest: a water surface seen
// inside another's reflection is skipped. Main thread only.

#include <map>
#include <memory>

#include "engine/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/WillRender.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class Camera;
class RenderTexture;
class SceneObject;
}  // namespace orv::engine

namespace orv::render {

class WaterReflection final : public engine::Behaviour, public engine::WillRenderListener {
    ORV_TYPE(WaterReflection, engine::Behaviour)
public:
    enum class ReflDirection { X = 0, Y = 1, Z = 2 };
    // The layer of water surfaces, never drawn into a reflection.
    static constexpr int kWaterLayer = 4;

    WaterReflection() = default;
    // A copy takes the settings; it makes its own texture and cameras.
    WaterReflection(const WaterReflection& other);
    ~WaterReflection() override;

    bool useReflection = true;
    int textureSize = 512;
    float clipPlaneOffset = 0.0f;
    int reflectLayers = -1;
    ReflDirection reflectDir = ReflDirection::Y;

    // Set while a reflection renders (shared by every water surface).
    static bool s_InsideWater() { return _insideWater; }

    // The mirror of the plane through the origin-side distance d with unit
    // normal (plane.x, plane.y, plane.z) and plane.w = d.
    static engine::Matrix4x4 CalculateReflectionMatrix(const engine::Vector4& plane);
    // The plane through `position` with `normal`, moved along the normal by
    // the clip offset, in the camera's space (side 1 keeps the normal's
    // side, -1 the other).
    engine::Vector4 CameraSpacePlane(const engine::Camera& camera, const engine::Vector3& position,
                                     const engine::Vector3& normal, float side) const;

    engine::RenderTexture* reflectionTexture() const { return _texture.get(); }
    // The reflection camera made for `camera`, or null.
    engine::Camera* ReflectionCameraFor(const engine::Camera& camera) const;
    int reflectionCameraCount() const { return static_cast<int>(_cameras.size()); }

    void OnWillRenderObject() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The reflection camera for `current`, made when missing, and the
    // texture, remade when textureSize changed.
    engine::Camera* CreateWaterObjects(engine::Camera& current);
    engine::Vector3 PlaneNormal() const;
    void DestroyWaterObjects();

    std::map<long long, engine::Ref<engine::Camera>> _cameras;
    std::shared_ptr<engine::RenderTexture> _texture;
    int _textureSizeMade = 0;
    static inline bool _insideWater = false;
};

}  // namespace orv::render
