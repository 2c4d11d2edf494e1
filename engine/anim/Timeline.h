#pragma once
// The smallest timeline sequencer: a TimelineAsset is a list of clips, each
// a PlayableAsset placed at a start time for a duration; a PlayableDirector
// plays one timeline on its object. A clip's behaviour is created from its
// asset, bound to the director's object, when the director starts playing;
// it gets OnBehaviourPlay when the playhead enters the clip (or the
// director resumes inside it), and OnBehaviourPause when the playhead leaves it, the director
// pauses or stops, or the timeline ends. Main thread only.

#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace orv::engine {

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnBehaviourPlay() {}
    virtual void OnBehaviourPause() {}
};

class SceneObject;

// A clip type of the timeline; makes one behaviour per playing director,
// bound to `owner`: the sequence's root, the object of the director that
// plays it.
class PlayableAsset : public Object {
    ORV_TYPE(PlayableAsset, Object)
public:
    virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(SceneObject* owner) const {
        (void)owner;
        return std::make_unique<PlayableBehaviour>();
    }
};

struct TimelineClip {
    double start = 0.0;
    double duration = 0.0;
    std::shared_ptr<PlayableAsset> asset;
};

class TimelineAsset : public Object {
    ORV_TYPE(TimelineAsset, Object)
public:
    std::vector<TimelineClip> clips;
    // The end of the last clip.
    double duration() const;
};

enum class DirectorState { Paused = 0, Playing = 1 };
enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };

class PlayableDirector : public Behaviour {
    ORV_TYPE(PlayableDirector, Behaviour)
public:
    PlayableDirector() = default;
    // A copy shares the timeline; it is not playing.
    PlayableDirector(const PlayableDirector& other);

    // The timeline (shared with whoever else plays it).
    std::shared_ptr<TimelineAsset> playableAsset;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    bool playOnAwake = true;

    // From the start when stopped, else resumes.
    void Play();
    // Keeps the time; the active clips get OnBehaviourPause.
    void Pause();
    // Ends every active clip and rewinds.
    void Stop();
    DirectorState state() const {
        return _playing ? DirectorState::Playing : DirectorState::Paused;
    }
    double time() const { return _time; }
    // Moves the playhead (entering and leaving clips at the next evaluation).
    void SetTime(double time) { _time = time; }
    // Advances by dt seconds and runs the clips' entries and exits; the
    // frame update calls it with the scaled frame time.
    void Evaluate(double dt);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct Running {
        // Shared so that a callback that stops the director does not free
        // the behaviour it is running in.
        std::shared_ptr<PlayableBehaviour> behaviour;
        bool active = false;
    };
    void Enter(Running& running);
    void Leave(Running& running);
    void LeaveAll();
    // Whether the running behaviours came from the timeline set now (one
    // taken away, replaced or destroyed since does not count).
    bool RunningCurrent() const;

    std::vector<Running> _running;
    std::weak_ptr<TimelineAsset> _runningFor;
    double _time = 0.0;
    bool _playing = false;
};

}  // namespace orv::engine
