#pragma once
// A small clip viewer: plays one clip of a list on its object through an
// animation graph (a clip node feeding an output named "<object>
// Animation"), advanced on game time. Down arrow: next clip, Up arrow:
// previous clip, Space: the current clip again from its start. Disabling
// destroys the graph. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/scene/Behaviour.h"

namespace orv {

class AnimationController : public engine::Behaviour {
    ORV_TYPE(AnimationController, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::AnimationClip>> clips;

    void Play();
    void PlayNext();
    void PlayPrevious();

    int ClipIndex() const { return clipIndex; }
    bool GraphValid() const { return _graph.valid; }
    // The output's name, empty without a graph.
    const std::string& OutputName() const { return _graph.outputName; }
    // The clip of the output's source node, or null.
    engine::AnimationClip* SourceClip() const { return _graph.source.clip.Get(); }
    // Seconds the source node has played.
    float SourceTime() const { return _graph.source.time; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    struct ClipNode {
        engine::Ref<engine::AnimationClip> clip;
        float time = 0.0f;
    };
    // The graph: one output posing this object from its source node.
    struct Graph {
        bool valid = false;
        bool playing = false;
        std::string outputName;
        ClipNode source;
    };

    // A new clip node for clips[clipIndex] as the output's source.
    void SetSource();
    void Evaluate(float dt);

    int clipIndex = 0;
    Graph _graph;
};

}  // namespace orv
