#pragma once
// Native libraries loaded by name, as the platform loads the maker's shared
// libraries. The engine's own stand-ins ("pormelta") are built in; others can
// be registered. Thread-safe.

#include <string>
#include <string_view>

namespace orv::engine {

class NativeLibrary {
public:
    // The address of an exported function, or null when the library or the
    // function is unknown.
    static void* FindSymbol(std::string_view library, std::string_view symbol);

    static void Register(std::string library, std::string symbol, void* address);
};

}  // namespace orv::engine
