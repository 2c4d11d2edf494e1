#pragma once
// The small shared types of the loaders: which pool holds a loader, how it
// loads, its finish callback, and the record through which a reference to a
// cached loader is given back later.

#include <cstdint>
#include <functional>
#include <string>

namespace orv {

namespace engine {
class Object;
class Type;
}  // namespace engine

enum class Pool : std::int32_t { Cache = 0, Sync = 1, Async = 2 };

enum class LoaderMode : std::int32_t { Sync = 0, Async = 1 };

// (isSuccess, resultObj). resultObj is valid for the call; keep a Ref to it.
using LoaderDelgate = std::function<void(bool isSuccess, engine::Object* resultObj)>;

// Names one loader of the cache pool: (loader class, key url, result type).
// Only a record with IsSuccess true holds a reference and is ever released.
struct Dependency {
    Dependency() = default;
    Dependency(const engine::Type* type, std::string url, const engine::Type* type2, bool isSuccess)
        : Type(type), Url(std::move(url)), Type2(type2), IsSuccess(isSuccess) {}

    const engine::Type* Type = nullptr;
    std::string Url;
    const engine::Type* Type2 = nullptr;
    bool IsSuccess = false;
};

}  // namespace orv
