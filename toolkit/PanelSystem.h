#pragma once
// The panel system's per-frame pass, run in the rendering phase before the
// cameras: roots take their scale, widgets without a panel look for one
// again (warning once each when there is none), every panel (by sorting
// order, then depth) refills its changed widgets, rebuilds its changed draw
// calls and submits them with render queues from 3000 upwards; then the
// registries run, in the order they were made, so that things drawn among
// the widgets (particle layers, skeletons) take their sorting orders after
// the draw calls exist.
//
// A registry is a named list of objects with one visit per frame each;
// adding an object twice keeps one entry, destroyed objects drop out.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace orv::toolkit {

class PanelRegistry {
public:
    using Visit = std::function<void(engine::Object&)>;
    explicit PanelRegistry(Visit visit) : _visit(std::move(visit)) {}

    // False when the object is null or already there.
    bool Add(engine::Object* object);
    bool Remove(engine::Object* object);
    bool Contains(const engine::Object* object) const;
    // Live entries.
    int Count() const;
    // Visits every live entry in order of addition.
    void Run();

private:
    Visit _visit;
    std::vector<engine::Ref<engine::Object>> _entries;
};

class PanelSystem {
public:
    // Hooks the pass into the current player's rendering phase, once per
    // player. Panels and roots call this when enabled.
    static void Install();
    // The pass (tests that render by hand call it themselves).
    static void Pass();
    // The registry of that name, made with `visit` on first use (a later
    // visit for the same name is ignored).
    static PanelRegistry& Registry(const std::string& name, PanelRegistry::Visit visit);
    // Null when no such registry was made.
    static PanelRegistry* FindRegistry(std::string_view name);
    // Frames the pass has run (tests).
    static long long PassCount();

    static constexpr float kPassOrder = -100.0f;
};

}  // namespace orv::toolkit
