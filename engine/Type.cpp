/*
 * Keeps one process-wide table of type records: the Type constructor enters each record under the
 * mutex, and Find and All read the table under the same lock.
 */
#include "engine/Type.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace orv::engine {

namespace {
// Type records are created lazily from any thread that first touches a class.
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string_view, const Type*> byName;
    std::vector<const Type*> all;
};
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}
}  // namespace

Type::Type(const char* name, const Type* base, Factory factory)
    : _name(name), _base(base), _factory(factory) {
    auto& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    // emplace leaves an existing entry alone, so with two records of one name Find returns the
    // first while All lists both. The key only views the name's characters, so they must outlive
    // the table's use of them.
    registry.byName.emplace(std::string_view(_name), this);
    registry.all.push_back(this);
}

const Type* Type::Find(std::string_view name) {
    auto& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second;
}

std::vector<const Type*> Type::All() {
    auto& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.all;
}

}  // namespace orv::engine
