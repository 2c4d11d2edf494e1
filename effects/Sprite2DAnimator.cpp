/*
 * Turns elapsed time into a sprite index and shows that sprite from an atlas loaded
 * asynchronously. Play sets the rate, start time and mirroring, requests the atlas and takes a
 * first step; Update then repeats Step. Sprites appear only once AtlasArrived has stored an atlas,
 * but time and frame events run on without it. The one loader kept is given back by ReleaseAtlas.
 */
#include "effects/Sprite2DAnimator.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/assets/ComponentFields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/ResManager.h"
#include "res/lifetime/MulSpriteAtlas.h"
#include "res/lifetime/ReleaseOnDestroy.h"

namespace orv {

// Playback state and the loader are left at their defaults, so the copy begins stopped and its own
// Start can autoplay. If the loader were copied, both objects would uncache it.
Sprite2DAnimator::Sprite2DAnimator(const Sprite2DAnimator& other)
    : Behaviour(other),
      currAnimation(other.currAnimation),
      animations(other.animations),
      spRenderer(other.spRenderer),
      luaAnimeEvent(other.luaAnimeEvent),
      flip(other.flip),
      autoPlay(other.autoPlay) {}

void Sprite2DAnimator::RemapReferences(const engine::CloneMap& map) {
    currAnimation = map.Remap(currAnimation);
    for (auto& animation : animations) {
        animation = map.Remap(animation);
    }
    spRenderer = map.Remap(spRenderer);
    luaAnimeEvent = map.Remap(luaAnimeEvent);
    flip = map.Remap(flip);
}

Sprite2DAnimator::~Sprite2DAnimator() {
    ReleaseAtlas();
}

// Runs from both OnDestroy and the destructor; clearing _atlasLoader makes the second call
// harmless.
void Sprite2DAnimator::ReleaseAtlas() {
    if (_atlasLoader) {
        ReleaseOnDestroy::UnCache(_atlasLoader.get());
        _atlasLoader.reset();
    }
    _atlas = nullptr;
}

// A Play made before Start wins, because mIsPlaying is then already set.
void Sprite2DAnimator::Start() {
    if (animations.empty() || !autoPlay || mIsPlaying) {
        return;
    }
    Play(currAnimation ? currAnimation.Get() : animations.front().Get(), 0.0f);
}

bool Sprite2DAnimator::Play(Sprite2DAnimation* animation, float normalize) {
    if (!animation || animation->sprites.empty()) {
        return false;
    }
    // Set before the load starts, since AtlasArrived refuses an atlas when there is no current
    // animation.
    currAnimation = animation;
    mFrame = std::max(1, animation->frame);
    // Step computes no negative index here, so -1 makes the first step count as a change.
    mIndex = -1;
    // Script input: NaN or out of range would make no sensible start.
    const float start = std::isfinite(normalize) ? std::clamp(normalize, 0.0f, 1.0f) : 0.0f;
    // The start snaps to a whole frame. At 20 frames per second and normalize 0.5, floor(19 x 0.5)
    // is 9, so mTimer becomes 9 / 20 = 0.45 seconds and the first step computes index 9.
    mTimer = std::floor(static_cast<float>(mFrame - 1) * start) / static_cast<float>(mFrame);
    if (engine::Transform* mirror = flip.Get()) {
        mirror->SetLocalScale(animation->flip ? VEC3_FLIP : engine::Vector3(1.0f, 1.0f, 1.0f));
    } else if (engine::SpriteRenderer* renderer = spRenderer.Get()) {
        renderer->flipX = animation->flip;
    }
    // The callback holds a Ref rather than a plain pointer, as loading may end after the animator
    // is gone.
    engine::Ref<Sprite2DAnimator> self(this);
    ResManager::LoadAssetAsync<engine::SceneObject>(
        animation->atlas, [self](bool success, engine::Object* object,
                                 const std::shared_ptr<AbstractLoader>& loader) {
            Sprite2DAnimator* animator = self.Get();
            if (animator && success && animator->AtlasArrived(loader, object)) {
                return;
            }
            // A loader that was not kept is given back here: after a failed load, for a vanished
            // animator or for a refused atlas.
            if (loader) {
                ReleaseOnDestroy::UnCache(loader.get());
            }
        });
    // Both flags must be set before Step, which returns at once on a stopped or disabled animator.
    mIsPlaying = true;
    SetEnabled(true);
    Step();
    return true;
}

bool Sprite2DAnimator::AtlasArrived(const std::shared_ptr<AbstractLoader>& loader,
                                    engine::Object* object) {
    // The first atlas stays; later ones are given back by the caller.
    if (_atlasLoader || !loader || !currAnimation) {
        return false;
    }
    // The loader is kept even if its object turns out to have no atlas component.
    _atlasLoader = loader;
    if (auto* atlasObject = engine::Cast<engine::SceneObject>(object)) {
        _atlas = atlasObject->GetComponent<MulSpriteAtlas>();
    }
    return true;
}

bool Sprite2DAnimator::Play(const std::string& name, float normalize) {
    return Play(GetAnimation(name), normalize);
}

bool Sprite2DAnimator::Play(int index, float normalize) {
    if (index < 0 || index >= static_cast<int>(animations.size())) {
        return false;
    }
    return Play(animations[static_cast<std::size_t>(index)].Get(), normalize);
}

// mIsPlaying and mTimer stay as they are, so a paused animation still counts as playing.
void Sprite2DAnimator::Pause() {
    SetEnabled(false);
}

void Sprite2DAnimator::Resume() {
    SetEnabled(true);
}

void Sprite2DAnimator::Stop() {
    if (engine::SpriteRenderer* renderer = spRenderer.Get()) {
        renderer->SetSprite(nullptr);
    }
    currAnimation = nullptr;
    mIsPlaying = false;
    mIndex = 0;
    mFrame = 0;
}

Sprite2DAnimation* Sprite2DAnimator::GetAnimation(const std::string& name) const {
    for (const auto& animation : animations) {
        if (animation && animation->GetSceneObject()->Name() == name) {
            return animation.Get();
        }
    }
    return nullptr;
}

bool Sprite2DAnimator::IsPlaying(const std::string& name) const {
    return mIsPlaying && currAnimation && currAnimation->GetSceneObject()->Name() == name;
}

void Sprite2DAnimator::Update() {
    Step();
}

void Sprite2DAnimator::Step() {
    Sprite2DAnimation* animation = currAnimation.Get();
    engine::SpriteRenderer* renderer = spRenderer.Get();
    if (!mIsPlaying || !animation || !renderer || !Enabled()) {
        return;
    }
    const int count = static_cast<int>(animation->sprites.size());
    // Seconds times rate, truncated: 0.12 seconds at 20 frames per second gives 2.4, so index 2.
    // The cap keeps the value within int range, since converting a larger float is undefined.
    int i = static_cast<int>(std::min(mTimer * static_cast<float>(mFrame), 1.0e9f));
    if (i != mIndex) {
        bool ended = false;
        if (i < count) {
            mIndex = i;
        } else if (animation->loop) {
            mTimer = 0.0f;
            mIndex = i = 0;
        } else {
            // A one-shot animation holds the sprite it showed last. The clamp turns -1 into 0 when
            // the chosen start already lies past the end and no index was shown.
            mIsPlaying = false;
            ended = true;
            i = std::clamp(mIndex, 0, count - 1);
        }
        if (MulSpriteAtlas* atlas = _atlas.Get()) {
            const std::string& spriteName = animation->sprites[static_cast<std::size_t>(i)];
            renderer->SetSprite(atlas->GetSprite(spriteName));
            if (engine::Material* material = atlas->GetMaterial(spriteName)) {
                renderer->SetSharedMaterial(material);
            }
        }
        // The last frame's event went out when it was first shown; the end
        // of a one-shot animation does not send it again.
        engine::Behaviour* events = luaAnimeEvent.Get();
        if (!ended && events && animation->HasFrameEvent()) {
            // Only the index reached now sends its event; indices jumped over by a long frame send
            // none.
            if (auto name = animation->GetFrameEventName(mIndex)) {
                events->GetSceneObject()->SendMessage("AnimationEvent", *name);
            }
        }
    }
    // Time advances after drawing, so the step made by Play uses the exact start time.
    mTimer += engine::Time::deltaTime;
}

void Sprite2DAnimator::DeclareFields() {
    static const bool declared = [] {
        using engine::ComponentFields;
        ComponentFields::Declare("currAnimation", &Sprite2DAnimator::currAnimation);
        ComponentFields::Declare("spRenderer", &Sprite2DAnimator::spRenderer);
        ComponentFields::Declare("luaAnimeEvent", &Sprite2DAnimator::luaAnimeEvent);
        ComponentFields::Declare("flip", &Sprite2DAnimator::flip);
        ComponentFields::Declare("autoPlay", &Sprite2DAnimator::autoPlay);
        ComponentFields::Declare("animations", &Sprite2DAnimator::animations);
        Sprite2DAnimation::DeclareFields();
        return true;
    }();
    (void)declared;
}

}  // namespace orv
