#pragma once
// Which objects scripts made, and the script lines that made them, for the
// leak report. A scene object or a run-time asset (CreatedAssets) that a
// bound call created and handed back to its script is the script's, whatever
// helper made it (SceneObject.New, Object.Instantiate, UITools.AddChild,
// OrvUtils.CreateCamera, Mesh.CreatePlane, ...): the binding layer records
// those results in one place. A helper that hands its object over later,
// through a callback, records it itself. An object the framework keeps for
// itself although a script asked for it (a socket connection's object, a
// framework window) is marked so and never recorded. Main thread only.

#include <string>

namespace orv::engine {

class Object;

class ScriptMade {
public:
    // Records what a script call returned when it was created during the
    // call (its instance id above `createdAfter`): a scene object in a
    // scene, a component's new scene object, or a kept run-time asset. The
    // site is the call's traceback.
    static void RecordResult(Object* result, long long createdAfter);
    // Records the object as made by a script at `site`; nothing for an
    // object already recorded or kept by the framework.
    static void Record(Object& object, std::string site);
    // The framework keeps the object for itself: it is never recorded.
    static void KeptByFramework(Object& object);
    // The script lines that made it ("" when unknown), or null when no
    // script made it.
    static const std::string* SiteOf(const Object& object);
};

}  // namespace orv::engine
