/*
 * Keeps a list of extra registration functions and runs them in the order they were added.
 */
#include "scripting/bindings/ExtraBindings.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// The list is created on the first call, so Add works even during static initialisation elsewhere.
std::vector<BindingFunction>& Functions() {
    static std::vector<BindingFunction> functions;
    return functions;
}

}  // namespace

void ExtraBindings::Add(BindingFunction function) {
    auto& functions = Functions();
    // Null is dropped here because RegisterAll calls each entry unchecked.
    if (function && std::find(functions.begin(), functions.end(), function) == functions.end()) {
        functions.push_back(function);
    }
}

void ExtraBindings::RegisterAll(bind::Registry& registry) {
    for (BindingFunction function : Functions()) {
        function(registry);
    }
}

}  // namespace orv
