/*
 * Collects the names of the matching atlas sprites and steps through them by elapsed time, setting
 * each due name on the sprite of the same object. Rebuilding the list also rewinds it, and a
 * rewind resumes playing.
 */
#include "toolkit/UISpriteAnimation.h"

#include "engine/Time.h"
#include "engine/scene/SceneObject.h"
#include "toolkit/UISprite.h"

namespace orv::toolkit {

void UISpriteAnimation::SetNamePrefix(std::string prefix) {
    _prefix = std::move(prefix);
    RebuildSpriteList();
}

void UISpriteAnimation::RebuildSpriteList() {
    _names.clear();
    UISprite* sprite = GetSceneObject() ? GetSceneObject()->GetComponent<UISprite>() : nullptr;
    if (sprite && sprite->atlas()) {
        _names = sprite->atlas()->GetListOfSprites(_prefix);
    }
    ResetToBeginning();
}

void UISpriteAnimation::ResetToBeginning() {
    _playing = true;
    _index = 0;
    _delta = 0;
    UISprite* sprite = GetSceneObject() ? GetSceneObject()->GetComponent<UISprite>() : nullptr;
    if (sprite && !_names.empty()) {
        sprite->SetSpriteName(_names[0]);
    }
}

void UISpriteAnimation::Update() {
    // Fewer than two frames leave nothing to flip, and the rate test keeps the division below off
    // zero.
    if (!_playing || _names.size() < 2 || _fps <= 0) {
        return;
    }
    _delta += engine::Time::deltaTime;
    const float rate = 1.0f / _fps;
    bool changed = false;
    // A long frame may skip sprites: at 10 fps a delta of 0.25 advances two and keeps 0.05 for the
    // next update.
    while (_delta >= rate) {
        _delta -= rate;
        if (++_index >= static_cast<int>(_names.size())) {
            _index = loop ? 0 : static_cast<int>(_names.size()) - 1;
            if (!loop) {
                _playing = false;
            }
        }
        changed = true;
    }
    if (changed) {
        if (UISprite* sprite = GetSceneObject()->GetComponent<UISprite>()) {
            sprite->SetSpriteName(_names[_index]);
        }
    }
}

}  // namespace orv::toolkit
