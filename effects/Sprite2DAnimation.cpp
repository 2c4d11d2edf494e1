/*
 * Looks up frame events through an index built from the event list, and registers the loadable
 * fields with a custom reader for that list. The two meet in frame2Event: the reader drops the
 * index when it replaces the list, so the next lookup builds a new one.
 */
#include "effects/Sprite2DAnimation.h"

#include "engine/assets/ComponentFields.h"

namespace orv {

std::optional<std::string> Sprite2DAnimation::GetFrameEventName(int frameIndex) {
    if (frameEvents.empty()) {
        return std::nullopt;
    }
    // Built once from frameEvents, so a later change to the list shows up only after frame2Event
    // has been reset.
    if (!frame2Event) {
        frame2Event.emplace();
        for (const Sprite2DFrameEvent& event : frameEvents) {
            (*frame2Event)[event.frame] = event.name;
        }
    }
    auto it = frame2Event->find(frameIndex);
    return it == frame2Event->end() ? std::nullopt : std::optional<std::string>(it->second);
}

void Sprite2DAnimation::DeclareFields() {
    // The static initialiser runs the declarations once, however often this is called.
    static const bool declared = [] {
        using engine::ComponentFields;
        using engine::FieldReader;
        ComponentFields::Declare("atlas", &Sprite2DAnimation::atlas);
        ComponentFields::Declare("frame", &Sprite2DAnimation::frame);
        ComponentFields::Declare("flip", &Sprite2DAnimation::flip);
        ComponentFields::Declare("loop", &Sprite2DAnimation::loop);
        ComponentFields::Declare("sprites", &Sprite2DAnimation::sprites);
        ComponentFields::Declare(
            StaticType(), "frameEvents", [](engine::Component& c, const FieldReader& value) {
                auto elements = value.Elements();
                if (!elements) {
                    return false;
                }
                // Entries gather in a local list first, so one malformed element rejects the whole
                // field and leaves the component's old events as they were.
                std::vector<Sprite2DFrameEvent> events;
                for (const FieldReader& element : *elements) {
                    auto frame = element.Member("frame");
                    auto name = element.Member("name");
                    Sprite2DFrameEvent event;
                    if (!frame || !name || !frame->Read(event.frame) || !name->Read(event.name)) {
                        return false;
                    }
                    events.push_back(std::move(event));
                }
                auto& animation = static_cast<Sprite2DAnimation&>(c);
                animation.frameEvents = std::move(events);
                animation.frame2Event.reset();
                return true;
            });
        return true;
    }();
    (void)declared;
}

}  // namespace orv
