/*
 * Steps through a list of clips by key press and poses the object from the chosen one. Start
 * builds the graph, SetSource replaces its source node, and Update handles the keys before
 * Evaluate advances the node's time and samples the clip. Without a valid graph, SetSource and
 * Evaluate do nothing.
 */
#include "effects/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/scene/SceneObject.h"

namespace orv {

using engine::Input;
using engine::KeyCode;

void AnimationController::Start() {
    clipIndex = 0;
    _graph = Graph{};
    _graph.valid = true;
    _graph.outputName = GetSceneObject()->Name() + " Animation";
    if (!clips.empty()) {
        SetSource();
    }
    _graph.playing = true;
}

void AnimationController::SetSource() {
    if (!_graph.valid || clips.empty()) {
        return;
    }
    // A fresh node at time 0, which is why choosing the current clip again rewinds it.
    _graph.source = ClipNode{clips[static_cast<std::size_t>(clipIndex)], 0.0f};
}

void AnimationController::Play() {
    SetSource();
}

void AnimationController::PlayNext() {
    if (clips.empty()) {
        return;
    }
    clipIndex = (clipIndex + 1) % static_cast<int>(clips.size());
    SetSource();
}

void AnimationController::PlayPrevious() {
    if (clips.empty()) {
        return;
    }
    const int count = static_cast<int>(clips.size());
    // Adding count keeps the value from going negative: with 3 clips at index 0, (0 + 3 - 1) % 3
    // gives 2, the last one.
    clipIndex = (clipIndex + count - 1) % count;
    SetSource();
}

void AnimationController::Update() {
    if (!clips.empty()) {
        if (Input::GetKeyDown(KeyCode::DownArrow)) {
            PlayNext();
        }
        if (Input::GetKeyDown(KeyCode::UpArrow)) {
            PlayPrevious();
        }
        if (Input::GetKeyDown(KeyCode::Space)) {
            Play();
        }
    }
    Evaluate(engine::Time::deltaTime);
}

void AnimationController::Evaluate(float dt) {
    if (!_graph.valid || !_graph.playing) {
        return;
    }
    engine::AnimationClip* clip = _graph.source.clip.Get();
    if (!clip) {
        return;
    }
    _graph.source.time += dt;
    float t = _graph.source.time;
    // For a 2 second clip at time 5, a loop samples at 1 and other modes hold at 2. A zero length
    // skips this and so avoids fmod by zero.
    if (clip->length > 0.0f) {
        t = clip->wrapMode == engine::WrapMode::Loop ? std::fmod(t, clip->length)
                                                     : std::min(t, clip->length);
    }
    clip->SampleAnimation(*GetSceneObject(), t);
}

void AnimationController::OnDisable() {
    if (_graph.valid) {
        _graph = Graph{};
    }
}

}  // namespace orv
