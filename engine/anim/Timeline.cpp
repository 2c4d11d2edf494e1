#include "engine/anim/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace orv::engine {

double TimelineAsset::duration() const {
    double end = 0.0;
    for (const TimelineClip& clip : clips) {
        end = std::max(end, clip.start + clip.duration);
    }
    return end;
}

PlayableDirector::PlayableDirector(const PlayableDirector& other)
    : Behaviour(other),
      playableAsset(other.playableAsset),
      extrapolationMode(other.extrapolationMode),
      playOnAwake(other.playOnAwake) {}

bool PlayableDirector::RunningCurrent() const {
    std::shared_ptr<TimelineAsset> from = _runningFor.lock();
    return from && from == playableAsset && !from->Destroyed();
}

void PlayableDirector::Play() {
    if (_playing) {
        return;
    }
    if (!_running.empty() && !RunningCurrent()) {
        Stop();  // paused on a timeline that is no longer set
    }
    if (!playableAsset || playableAsset->Destroyed()) {
        return;
    }
    if (_running.empty()) {
        _time = 0.0;
        _runningFor = playableAsset;
        for (const TimelineClip& clip : playableAsset->clips) {
            _running.push_back({clip.asset ? clip.asset->CreatePlayable(GetSceneObject())
                                           : std::make_unique<PlayableBehaviour>()});
        }
    }
    _playing = true;
    Evaluate(0.0);
}

void PlayableDirector::Pause() {
    if (!_playing) {
        return;
    }
    _playing = false;
    LeaveAll();
}

void PlayableDirector::Stop() {
    _playing = false;
    LeaveAll();
    _running.clear();
    _time = 0.0;
}

void PlayableDirector::Enter(Running& running) {
    if (!running.active) {
        running.active = true;
        std::shared_ptr<PlayableBehaviour> behaviour = running.behaviour;
        behaviour->OnBehaviourPlay();
    }
}

void PlayableDirector::Leave(Running& running) {
    if (running.active) {
        running.active = false;
        std::shared_ptr<PlayableBehaviour> behaviour = running.behaviour;
        behaviour->OnBehaviourPause();
    }
}

void PlayableDirector::LeaveAll() {
    // By index: a clip's callback may stop the director.
    for (std::size_t i = 0; i < _running.size(); ++i) {
        Leave(_running[i]);
    }
}

void PlayableDirector::Evaluate(double dt) {
    if (!_playing) {
        return;
    }
    if (!RunningCurrent()) {
        // The timeline was taken away, replaced or destroyed while playing:
        // its active clips end, and a new one plays from its start.
        Stop();
        Play();
        return;
    }
    _time += dt;
    // Held: a clip's callback may take the timeline away.
    const std::shared_ptr<TimelineAsset> asset = playableAsset;
    const double end = asset->duration();
    bool ended = false;
    if (_time >= end) {
        if (extrapolationMode == DirectorWrapMode::Loop && end > 0.0) {
            // Clips active at the end leave before the timeline starts again.
            LeaveAll();
            _time = std::fmod(_time, end);
        } else if (extrapolationMode == DirectorWrapMode::Hold) {
            _time = end;
        } else {
            ended = true;
        }
    }
    // A clip list changed while playing keeps the behaviours it started with.
    const auto& clips = asset->clips;
    for (std::size_t i = 0; i < _running.size() && i < clips.size(); ++i) {
        const TimelineClip& clip = clips[i];
        bool inside = !ended && _time >= clip.start && _time < clip.start + clip.duration;
        if (extrapolationMode == DirectorWrapMode::Hold && _time >= end &&
            clip.start + clip.duration >= end) {
            inside = true;  // a held timeline keeps its last clips running
        }
        if (inside) {
            Enter(_running[i]);
        } else {
            Leave(_running[i]);
        }
    }
    if (ended) {
        Stop();
    }
}

void PlayableDirector::Start() {
    if (playOnAwake) {
        Play();
    }
}

void PlayableDirector::Update() {
    Evaluate(Time::deltaTime);
}

void PlayableDirector::OnDisable() {
    Stop();
}

}  // namespace orv::engine
