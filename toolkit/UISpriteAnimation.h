#pragma once
// Flips a sprite through the atlas sprites whose names start with
// namePrefix (in name order) at framesPerSecond, looping or stopping at the
// last frame.

#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace orv::toolkit {

class UISpriteAnimation : public engine::Behaviour {
    ORV_TYPE(UISpriteAnimation, engine::Behaviour)
public:
    int framesPerSecond() const { return _fps; }
    void SetFramesPerSecond(int fps) { _fps = fps; }
    const std::string& namePrefix() const { return _prefix; }
    // Starts over with the frames of the new prefix.
    void SetNamePrefix(std::string prefix);
    bool loop = true;

    bool isPlaying() const { return _playing; }
    int frames() const { return static_cast<int>(_names.size()); }
    void Play() { _playing = true; }
    void Pause() { _playing = false; }
    void ResetToBeginning();
    // Collects the frames again (the atlas changed).
    void RebuildSpriteList();

protected:
    void Start() override { RebuildSpriteList(); }
    void Update() override;

private:
    int _fps = 30;
    std::string _prefix;
    std::vector<std::string> _names;
    int _index = 0;
    float _delta = 0;
    bool _playing = true;
};

}  // namespace orv::toolkit
