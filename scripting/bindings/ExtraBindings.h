#pragma once
// Bindings of layers above the scripting library (the application shell),
// which scripting/ cannot name. Such a layer adds its registration function
// once, before the first Lua state is built; every state built afterwards
// registers it after the framework's own bindings. Main thread only.

#include "scripting/bind/Registry.h"

namespace orv {

using BindingFunction = void (*)(bind::Registry& registry);

class ExtraBindings {
public:
    // Adding a function that is already listed does nothing.
    static void Add(BindingFunction function);
    static void RegisterAll(bind::Registry& registry);
};

}  // namespace orv
