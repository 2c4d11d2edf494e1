#pragma once
// Shared details of the binding layer's .cpp files.

#include <string>
#include <string_view>

namespace orv::bind {

// Registry key of a value type's metatable.
inline std::string ValueMetatableKey(std::string_view typeName) {
    return "orv.value." + std::string(typeName);
}

}  // namespace orv::bind
