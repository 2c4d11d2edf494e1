/*
 * Maps a library and symbol name pair to a function address in one process-wide table, which
 * lookups and registrations both reach under its mutex.
 */
#include "engine/package/NativeLibrary.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/package/Pormelta.h"

namespace orv::engine {

namespace {

using SymbolTable = std::map<std::pair<std::string, std::string>, void*, std::less<>>;

struct Registry {
    std::mutex mutex;
    SymbolTable symbols{
        {{"pormelta", "DllAUIsFileExist"}, reinterpret_cast<void*>(&DllAUIsFileExist)},
        {{"pormelta", "DllAUGetFileSize"}, reinterpret_cast<void*>(&DllAUGetFileSize)},
        {{"pormelta", "DllAUGetFileContent"}, reinterpret_cast<void*>(&DllAUGetFileContent)},
    };
};

// Built on first use, so a Register call made during static initialisation in another source file
// already finds the table with its built-in entries.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void* NativeLibrary::FindSymbol(std::string_view library, std::string_view symbol) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.symbols.find(std::make_pair(std::string(library), std::string(symbol)));
    return it == registry.symbols.end() ? nullptr : it->second;
}

void NativeLibrary::Register(std::string library, std::string symbol, void* address) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // An existing pair is overwritten, the built-in ones included.
    registry.symbols[{std::move(library), std::move(symbol)}] = address;
}

}  // namespace orv::engine
