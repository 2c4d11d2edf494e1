#pragma once
// Scene-object templates: a JSON object tree that a bundle stores under the
// type "SceneObject". Loading one builds a detached tree of scene objects
// (inactive, outside every scene, no callbacks run) that the bundle owns;
// Object::Instantiate copies it into the scene.
//
//   {"name": "Hero", "tag": "Player", "layer": 8, "active": true, "id": 1,
//    "transform": {"position": [0, 1, 0], "euler": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "Mover", "id": 2, "enabled": true,
//                    "fields": {"speed": 2.5, "target": {"ref": 3},
//                               "icon": {"bundle": "ui/icons.bytes", "asset": "hero"}}}],
//    "children": [{"name": "Head", "id": 3}]}
//
// "rotation" ([x, y, z, w]) may stand in place of "euler". Local ids are
// unique within one template. A component type the engine does not know, or
// a field it has not declared (ComponentFields) or whose value has the wrong
// shape, is left out with an error line; a document that is not such a tree
// gives no template at all.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/SceneObject.h"

namespace orv::engine {

class SceneObjectTemplate {
public:
    // Deeper trees are refused.
    static constexpr int kMaxDepth = 64;

    // Main thread only. Null with the reason in `error`.
    static std::shared_ptr<SceneObject> Build(std::string_view json, std::string& error);
    // The same from a parsed (depth-bounded) document.
    static std::shared_ptr<SceneObject> Build(const nlohmann::json& doc, std::string& error);
};

}  // namespace orv::engine
