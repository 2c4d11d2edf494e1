/*
 * Exposes a playing animation track to scripts through a shared TrackEntryHandle. Properties
 * forward to the entry behind the handle, so reads and writes act on the live track. Callbacks are
 * added to the entry's Complete and Keyframe events, and the number returned by an add is what the
 * matching remove needs.
 */
#include <functional>
#include <string>

#include "scripting/bind/LuaRef.h"
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/SkeletonShared.h"

namespace orv {

// Handler fixes the argument order that scripts receive for keyframe events: name, int, float,
// string. Changing it changes the signature every script callback has to follow.
void BindTrackEntry(bind::Registry& registry) {
    using H = TrackEntryHandle;
    using Handler = std::function<void(std::string, int, float, std::string)>;
    registry.Shared<H>("One animation playing on a track.")
        .ReadOnly(
            "animationName", [](const H& h) { return h.entry->GetAnimation().name; },
            "The animation's name.")
        .ReadOnly(
            "trackIndex", [](const H& h) { return h.entry->TrackIndex(); }, "Its track.")
        .ReadOnly(
            "animationTime", [](const H& h) { return h.entry->AnimationTime(); },
            "Where it is inside its animation, in seconds.")
        .Property(
            "trackTime", [](const H& h) { return h.entry->trackTime; },
            [](H& h, float t) { h.entry->trackTime = t; }, "Seconds played, scaled.")
        .Property(
            "timeScale", [](const H& h) { return h.entry->timeScale; },
            [](H& h, float s) { h.entry->timeScale = s; }, "1 forward, -1 backward, 0 holds.")
        .Property(
            "loop", [](const H& h) { return h.entry->loop; },
            [](H& h, bool loop) { h.entry->loop = loop; }, "Whether it loops.")
        .Method(
            "AddComplete",
            [](H& h, std::function<void()> callback) {
                // The handle travels to Lua as a double, which represents whole numbers exactly up
                // to 2^53. The remove methods cast it back to EventHandle.
                return static_cast<double>(h.entry->Complete.Add(std::move(callback)));
            },
            "Calls a function at each end (once per loop); returns its handle.")
        .Method(
            "AddEvent",
            [](H& h, Handler callback) {
                // The script's function is moved into a wrapper that unpacks the event, because
                // the Keyframe event passes one KeyframeEvent and the script expects four plain
                // values.
                return static_cast<double>(h.entry->Keyframe.Add(
                    [callback = std::move(callback)](const skeleton::KeyframeEvent& e) {
                        // An event without data is reported with an empty name, which avoids
                        // following a null pointer; its int, float and string are still passed on.
                        callback(e.data ? e.data->name : std::string(), e.intValue, e.floatValue,
                                 e.stringValue);
                    }));
            },
            "Calls function(name, int, float, string) at each keyframe event; returns its handle.")
        .Method(
            "RemoveComplete",
            [](H& h, double handle) {
                // Complete and Keyframe are separate events, so a handle from AddComplete belongs
                // here and one from AddEvent belongs in RemoveEvent.
                return h.entry->Complete.Remove(static_cast<EventHandle>(handle));
            },
            "Removes an end callback by its handle.")
        .Method(
            "RemoveEvent",
            [](H& h, double handle) {
                return h.entry->Keyframe.Remove(static_cast<EventHandle>(handle));
            },
            "Removes an event callback by its handle.");
}

}  // namespace orv
