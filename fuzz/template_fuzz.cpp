// Any text as a scene-object template, with a component that declares
// fields of every kind, so that field readers and references are reached.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/assets/ComponentFields.h"
#include "engine/assets/SceneObjectTemplate.h"
#include "engine/assets/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

namespace {

// The members cover plain values, vector-like types and references, so input text that names them
// can reach the handling of each kind. `partner` refers to Probe's own type, so the type allows
// one probe to point at another.
class Probe : public orv::engine::Behaviour {
    ORV_TYPE(Probe, Behaviour)
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    orv::engine::Vector2 size;
    orv::engine::Vector3 offset;
    orv::engine::Vector4 bounds;
    orv::engine::Quaternion turn;
    orv::engine::Color tint;
    orv::engine::Ref<orv::engine::Transform> target;
    orv::engine::Ref<Probe> partner;
    orv::engine::Ref<orv::engine::Texture2D> icon;
};

// Ties each text name to a member pointer, from which the field's type follows. A member added to
// Probe stays out of this table until it gets a line here. The result is true only so that the
// call can initialise a static.
bool Declare() {
    using orv::engine::ComponentFields;
    ComponentFields::Declare("flag", &Probe::flag);
    ComponentFields::Declare("count", &Probe::count);
    ComponentFields::Declare("speed", &Probe::speed);
    ComponentFields::Declare("label", &Probe::label);
    ComponentFields::Declare("size", &Probe::size);
    ComponentFields::Declare("offset", &Probe::offset);
    ComponentFields::Declare("bounds", &Probe::bounds);
    ComponentFields::Declare("turn", &Probe::turn);
    ComponentFields::Declare("tint", &Probe::tint);
    ComponentFields::Declare("target", &Probe::target);
    ComponentFields::Declare("partner", &Probe::partner);
    ComponentFields::Declare("icon", &Probe::icon);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs Declare once, on the first input, before Build sees any text; later inputs reuse the
    // same declarations.
    static bool declared = Declare();
    (void)declared;
    std::string error;
    // Held until the function returns, so tearing down whatever was built is exercised for each
    // input too.
    auto root = orv::engine::SceneObjectTemplate::Build(
        std::string_view(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
