#pragma once
// Plays Sprite2DAnimations on a sprite renderer: one sprite of the
// animation's atlas object per frame at its frame rate, looping or ending on
// the last frame, mirrored through a transform or the renderer's flip, and
// frame events sent to a script animation-event component. The first atlas
// object loaded stays held for the animator's life. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "effects/Sprite2DAnimation.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace orv {

namespace engine {
class SpriteRenderer;
class Transform;
}  // namespace engine
class AbstractLoader;
class MulSpriteAtlas;

class Sprite2DAnimator : public engine::Behaviour {
    ORV_TYPE(Sprite2DAnimator, engine::Behaviour)
public:
    static inline const engine::Vector3 VEC3_FLIP{-1.0f, 1.0f, 1.0f};

    Sprite2DAnimator() = default;
    // A copy holds no atlas of its own yet.
    Sprite2DAnimator(const Sprite2DAnimator& other);
    ~Sprite2DAnimator() override;

    engine::Ref<Sprite2DAnimation> currAnimation;
    std::vector<engine::Ref<Sprite2DAnimation>> animations;
    engine::Ref<engine::SpriteRenderer> spRenderer;
    // The script animation-event component; frame events reach it as the
    // "AnimationEvent" message of its object.
    engine::Ref<engine::Behaviour> luaAnimeEvent;
    // Mirrored by its local scale when set; else the renderer's flipX.
    engine::Ref<engine::Transform> flip;
    bool autoPlay = true;

    // Plays from `normalize` (0..1) of the way in; false without an
    // animation, without sprites, or for a name or index it does not have.
    bool Play(Sprite2DAnimation* animation, float normalize);
    bool Play(const std::string& name, float normalize);
    bool Play(int index, float normalize);
    // Holds the frame (the component is disabled); Resume goes on.
    void Pause();
    void Resume();
    // Clears the sprite and forgets the animation.
    void Stop();
    Sprite2DAnimation* GetAnimation(const std::string& name) const;
    bool isPlaying() const { return mIsPlaying; }
    bool IsPlaying(const std::string& name) const;

    // The frame index shown last (-1 before the first).
    int CurrentIndex() const { return mIndex; }
    float Timer() const { return mTimer; }

    static void DeclareFields();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { ReleaseAtlas(); }
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void Step();
    // True when it keeps the loader (the first atlas).
    bool AtlasArrived(const std::shared_ptr<AbstractLoader>& loader, engine::Object* object);
    void ReleaseAtlas();

    float mTimer = 0.0f;
    int mIndex = -1;
    int mFrame = 0;
    bool mIsPlaying = false;
    engine::Ref<MulSpriteAtlas> _atlas;
    std::shared_ptr<AbstractLoader> _atlasLoader;
};

}  // namespace orv
