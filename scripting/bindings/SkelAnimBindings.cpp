/*
 * Gives scripts control of a skeleton animation drawn among UI widgets: playback, tint and alpha,
 * sorting, clipping and attachment changes. Most entries bind a SkelAnim member directly. Lambdas
 * stand in where a Lua value has no plain C++ match: Lua functions are wrapped as C++ callbacks,
 * lookups of bones, slots and events return names instead of pointers, and an error text becomes a
 * Lua error. Control thus runs from script to component for calls, and back from component to
 * script through the two callback entries.
 */
#include <optional>
#include <stdexcept>
#include <string>

#include "anim/SkelAnim.h"
#include "engine/assets/Material.h"
#include "engine/scene/SceneObject.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bind/LuaRef.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UITexture.h"

namespace orv {

namespace {

using bind::LuaFunction;
using S = const std::string&;

// Reduces a looked-up skeleton object to its name, so that a script learns whether it exists
// without holding a pointer into the skeleton. It works for any type with a name member that
// converts to a string, which is why getBone, getSlot and findEvent can share it.
template <class Data>
std::optional<std::string> NameOf(const Data* data) {
    // The name is copied into the optional, so the result stays valid if the skeleton is rebuilt
    // later. A null pointer gives an empty optional, which reaches the script as nil.
    return data ? std::optional<std::string>(data->name) : std::nullopt;
}

}  // namespace

void BindSkelAnim(bind::Registry& registry) {
    // Two kinds of property are mixed here. effName, fillColor, m_alpha and the other plain fields
    // are read and written in place, so a write runs no code of the component. ToAlpha, timeScale,
    // RenderTarget and RenderPanel go through setters, so a write can take effect at once. Turning
    // a setter-backed property into a plain field would drop whatever its setter does.
    registry
        .Class<SkelAnim>("SkelAnim",
                         "Plays the skeleton animation on its object for scripts, and sorts and "
                         "clips it among UI widgets.")
        .Property("effName", &SkelAnim::effName,
                  "The last path segment of the skeleton BuildSkeletonDataAsset built.")
        .Property("targetDelta", &SkelAnim::targetDelta,
                  "Added to the target widget's draw-call sorting order.")
        .Property("fillColor", &SkelAnim::fillColor, "The shader's \"_FillColor\".")
        .Property("fillPhase", &SkelAnim::fillPhase, "The shader's \"_FillPhase\".")
        .Property("m_alpha", &SkelAnim::m_alpha, "The alpha set again after every frame.")
        .Property("m_clipRadius", &SkelAnim::m_clipRadius, "The circular clip's radius.")
        .Property("m_clipCenter", &SkelAnim::m_clipCenter, "The circular clip's centre.")
        .Property("m_clipArea", &SkelAnim::m_clipArea,
                  "The clip rectangle last computed (lower-left x, y, upper-right x, y).")
        .Property("ToAlpha", &SkelAnim::ToAlpha, &SkelAnim::SetToAlpha,
                  "The skeleton's alpha (as setAlpha).")
        .Property("timeScale", &SkelAnim::timeScale, &SkelAnim::SetTimeScale,
                  "The skeleton animation component's time scale.")
        .Property("RenderTarget", &SkelAnim::RenderTarget, &SkelAnim::SetRenderTarget,
                  "The widget whose draw call gives the sorting order.")
        .Property("RenderPanel", &SkelAnim::RenderPanel, &SkelAnim::SetRenderPanel,
                  "The panel whose clipping applies (the target's panel when empty).")
        .Method("play", &SkelAnim::play,
                "Plays an animation on track 0: once when times is 1, looping otherwise.")
        .Method("playAtTime", &SkelAnim::playAtTime,
                "Clears the tracks and plays from a track time in seconds.")
        .Method("pauseAtFrame", &SkelAnim::pauseAtFrame,
                "Shows frame (thirtieths of a second) of an animation and pauses.")
        .Method("playOnTrack", &SkelAnim::playOnTrack,
                "Plays on another track; a one-shot clears its track when it completes.")
        .Method("stop", &SkelAnim::stop, "Clears every track.")
        .Method("pause", &SkelAnim::pause, "Stops advancing.")
        .Method("resume", &SkelAnim::resume, "Advances again.")
        .Method("setReverse", &SkelAnim::setReverse, "Plays track 0 backwards.")
        .Method("setToSetupPose", &SkelAnim::setToSetupPose, "Resets to the setup pose.")
        .Method("updateFirstFrame", &SkelAnim::updateFirstFrame, "Applies the current pose.")
        .Method(
            "addListener",
            [](SkelAnim& self, S eventName, const LuaFunction& callback) {
                // An invalid callback is ignored and nothing is registered. Unlike animNotify on
                // SheetAnimMesh, passing one here does not remove a listener added earlier.
                if (callback.Valid()) {
                    // The inner lambda keeps its own copy of the callback, because it is called
                    // long after this call has returned and the reference parameter is gone. The
                    // script function gets no arguments, so a script that listens to several
                    // animations needs a separate closure for each.
                    self.addListener(eventName, [callback] { callback.Call(); });
                }
            },
            "Calls back at the completion that reaches play's times, and at every later one; "
            "add it after the play (a new play needs it again).")
        .Method(
            "addEvent",
            [](SkelAnim& self, const LuaFunction& callback) {
                // The same rule as in addListener: without a valid function the call has no
                // effect, and the component is not touched.
                if (!callback.Valid()) {
                    return;
                }
                // The event is unpacked into four separate values because its reference belongs to
                // the runtime and may not outlast the call. The name comes from the shared event
                // data, while the int, float and string come from the event itself, that is, from
                // the keyframe that fired. A script function can leave out trailing parameters it
                // has no use for, since Lua discards extra arguments.
                self.addEvent([callback](const skeleton::KeyframeEvent& event) {
                    callback.Call(event.data->name, event.intValue, event.floatValue,
                                  event.stringValue);
                });
            },
            "Calls back (name, int, float, string) for each keyframe event of the animation "
            "playing on track 0; add it after the play (a new play needs it again).")
        .Method("setAlpha", &SkelAnim::setAlpha, "Sets the skeleton's alpha.")
        .Method("BuildSkeletonDataAsset", &SkelAnim::BuildSkeletonDataAsset,
                "Builds the skeleton from PATH.atlas, PATH_Material and PATH.skel.")
        .Method("initialize", &SkelAnim::initialize,
                "Reads the skeleton again after its resources changed.")
        .Method(
            "changeAttachment",
            [](SkelAnim& self, S slotName, toolkit::UITexture* texture) {
                // The component reports failure by returning a text, and an empty text means that
                // the request was accepted. The image may still be loading at that point, so
                // success here does not mean that the slot already shows it.
                const std::string error = self.changeAttachment(slotName, texture);
                // Dropping this text would make a misspelt slot name fail silently, so it is
                // raised as an exception. A script that expects the slot may be missing can ask
                // getSlot first, which gives nil instead of an error, or wrap the call in pcall.
                if (!error.empty()) {
                    // Becomes the caller's Lua error at the binding boundary.
                    throw std::invalid_argument(error);
                }
            },
            "Shows a texture widget's image in a slot once it has loaded; errors on a "
            "missing slot.")
        .Method("changeRegionAttachmentPosition", &SkelAnim::changeRegionAttachmentPosition,
                "Moves a slot's region by offset and sets its scale.")
        .Method("setMaterial", &SkelAnim::setMaterial,
                "Draws every region of the skeleton with a material.")
        .Method("getCloneMaterials", &SkelAnim::getCloneMaterials,
                "Copies of the skeleton's materials.")
        .Method(
            "getBone", [](SkelAnim& self, S name) { return NameOf(self.getBone(name)); },
            "The bone's name when the skeleton has it, nil otherwise.")
        .Method(
            "getSlot", [](SkelAnim& self, S name) { return NameOf(self.getSlot(name)); },
            "The slot's name when the skeleton has it, nil otherwise.")
        .Method(
            "findEvent", [](SkelAnim& self, S name) { return NameOf(self.findEvent(name)); },
            "The event's name when the skeleton has it, nil otherwise.")
        .Method("getAnimationTime", &SkelAnim::getAnimationTime,
                "An animation's duration in seconds (0 when unknown).")
        .Method("hasAnimationName", &SkelAnim::hasAnimationName,
                "Whether the skeleton has an animation of that name.")
        .Method("setQueue", &SkelAnim::setQueue,
                "Takes the target's sorting order and the panel's clip (the panel pass calls it).")
        .Method("setClip", &SkelAnim::setClip, "Sets the circular clip's centre and radius.")
        .Method("clearClip", &SkelAnim::clearClip, "Moves the circular clip out of the way.")
        .Method("setClipAreaWithScroller", &SkelAnim::setClipAreaWithScroller,
                "Clips to a scroll-view item (content, item, threshold, borders, margins).")
        .Method("setSeparatorDuration", &SkelAnim::setSeparatorDuration,
                "Sets the render separator's sorting step.")
        .Method("switchAttachment", &SkelAnim::switchAttachment, "Accepted; does nothing.")
        .Method("hideSlots", &SkelAnim::hideSlots, "Accepted; does nothing.")
        .Method("setSlot", &SkelAnim::setSlot, "Accepted; does nothing.")
        .Method("reset", &SkelAnim::reset, "Accepted; does nothing.")
        .Method("setPanelVector", &SkelAnim::setPanelVector, "Accepted; does nothing.")
        .Method("setMaterialNum", &SkelAnim::setMaterialNum, "Finds the skeleton component.")
        .Method("clearTracksEvent", &SkelAnim::clearTracksEvent, "Finds the skeleton component.");
}

}  // namespace orv
