#pragma once
// The passes a camera's post-processing volume runs over its image: depth
// of field first (over the camera's depth texture), then bloom (a bright
// pass at half size, blurred both ways, added back), exposure and vignette,
// in one final composite. The render phase runs them before the camera's
// post-image hook. Main thread only.

namespace orv::engine {

class Camera;
class PostProcessProfile;
class RenderTexture;
struct DepthOfFieldSettings;

// The thin lens of a depth of field: focused at `focus` (world units), a
// point at eye depth z blurs into a circle of radius factor * (z - focus) / z
// of the image height (negative in front of the focus), at most `largest`.
// From f = focal length, N = aperture (f-number) and the 24 mm film height:
// factor = f^2 / (N (focus - f) * 2 * 24 mm).
struct DepthOfFieldLens {
    float focus = 0.0f;
    float factor = 0.0f;
    float largest = 0.0f;

    // Out-of-range values are clamped: focal length 1..300 mm, aperture at
    // least 0.05, focus at least 1 mm beyond the focal length.
    static DepthOfFieldLens From(const DepthOfFieldSettings& settings);
    // The signed radius at eye depth z, as a fraction of the image height.
    float Radius(float eyeDepth) const;
};

class PostProcessPasses {
public:
    // The profile the camera's enabled volume renders with, when any of
    // its effects is on; else null.
    static const PostProcessProfile* For(const Camera& camera);
    // Whether the profile's effects read the camera's depth texture.
    static bool NeedsDepth(const PostProcessProfile& profile);
    // Draws `source` through the profile's effects into `destination`
    // (null: the screen). The depth of field reads the published
    // "_CameraDepthTexture", which must be `source`'s depth.
    static void Run(const PostProcessProfile& profile, RenderTexture& source,
                    RenderTexture* destination);
};

}  // namespace orv::engine
