#pragma once
// Eases the stencil exposure of its camera's post-processing volume toward
// a target by a fixed step per frame, and switches the volume off once the
// exposure is back at zero. Main thread only.

#include <memory>

#include "engine/Object.h"
#include "engine/scene/Behaviour.h"

namespace orv::engine {
class PostProcessProfile;
class PostProcessVolume;
struct StencilExposureSettings;
}  // namespace orv::engine

namespace orv::render {

class ExposureTween final : public engine::Behaviour {
    ORV_TYPE(ExposureTween, engine::Behaviour)
public:
    ExposureTween() = default;
    // A copy takes the values; it finds its own volume at start.
    ExposureTween(const ExposureTween& other)
        : Behaviour(other),
          exposure(other.exposure),
          mExposure(other.mExposure),
          mDelta(other.mDelta) {}

    // The target.
    float exposure = 0.0f;
    // The current value, written to the setting.
    float mExposure = 0.0f;
    // The step per frame.
    float mDelta = 0.13f;

    void SetDelta(float dt) { mDelta = dt; }
    // Eases toward `exp`; a target of zero eases down and then switches the
    // volume off. Nothing without the setting.
    void SetEaseEnabled(float exp);

    engine::PostProcessVolume* volume() const { return _volume.Get(); }
    // The stencil-exposure setting of the volume's shared profile, or null.
    engine::StencilExposureSettings* setting() const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Write();

    engine::Ref<engine::PostProcessVolume> _volume;
    std::shared_ptr<engine::PostProcessProfile> _profile;
};

}  // namespace orv::render
