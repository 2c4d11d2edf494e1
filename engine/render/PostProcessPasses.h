#pragma once
// The passes a camera's post-processing volume runs over its image: bloom
// (a bright pass at half size, blurred both ways, added back), exposure
// and vignette, in one final composite. The render phase runs them before
// the camera's post-image hook. Main thread only.

namespace orv::engine {

class Camera;
class PostProcessProfile;
class RenderTexture;

class PostProcessPasses {
public:
    // The profile the camera's enabled volume renders with, when any of
    // its effects is on; else null.
    static const PostProcessProfile* For(const Camera& camera);
    // Draws `source` through the profile's effects into `destination`
    // (null: the screen).
    static void Run(const PostProcessProfile& profile, RenderTexture& source,
                    RenderTexture* destination);
};

}  // namespace orv::engine
