#pragma once
// One frame-by-frame sprite animation: sprite names of an atlas object shown
// at a frame rate, optionally looping and mirrored, with named events on
// frames. Its object's name is the animation's name.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace orv {

struct Sprite2DFrameEvent {
    int frame = 0;
    std::string name;
};

class Sprite2DAnimation : public engine::Component {
    ORV_TYPE(Sprite2DAnimation, engine::Component)
public:
    // Resource path of the atlas object (a template with a MulSpriteAtlas).
    std::string atlas;
    std::vector<std::string> sprites;
    // Frames per second.
    int frame = 20;
    // Mirror horizontally.
    bool flip = false;
    bool loop = true;
    std::vector<Sprite2DFrameEvent> frameEvents;

    // The event on that frame (a later entry for a frame wins), or nothing.
    std::optional<std::string> GetFrameEventName(int frameIndex);
    bool HasFrameEvent() const { return !frameEvents.empty(); }

    // Declares the template fields; once, at start-up.
    static void DeclareFields();

private:
    // Built on first use.
    std::optional<std::map<int, std::string>> frame2Event;
};

}  // namespace orv
