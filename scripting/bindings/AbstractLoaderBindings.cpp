// Loaders as scripts hold them, and the Dependency records made from them.
// A record gives its reference back at most once, however often a script
// releases it, so that it can never take another holder's reference.

#include <memory>

#include "res/loader/AbstractLoader.h"
#include "scripting/bind/SharedStack.h"
#include "scripting/bindings/Bindings.h"

namespace orv::bind {
// Shared<Dependency> below is given a description but no name, so the script-visible name comes
// from this specialisation. It has to stand before that use, or the primary template would be
// picked.
template <>
struct SharedClass<Dependency> {
    static constexpr const char* Name = "Dependency";
};
}  // namespace orv::bind

namespace orv {

namespace {

// The first release passes on a copy with IsSuccess still true and leaves the script's record
// false; a second passes false, which ReleaseByDependency must treat as holding nothing.
void ReleaseOnce(Dependency& dependency) {
    AbstractLoader::ScriptHolds script;
    Dependency held = dependency;
    // Cleared after the copy but before the release: cleared earlier, the copy would be false too
    // and the first release would give nothing back.
    dependency.IsSuccess = false;
    AbstractLoader::ReleaseByDependency(&held);
}

}  // namespace

void BindAbstractLoader(bind::Registry& registry) {
    registry.Class<AbstractLoader>("AbstractLoader", "A loader of a resource; reference counted.")
        .ReadOnly("Url", &AbstractLoader::Url, "What it loads.")
        .ReadOnly("RefCount", &AbstractLoader::RefCount, "References held.")
        .ReadOnly("IsCompleted", &AbstractLoader::IsCompleted, "Whether it has finished.")
        .ReadOnly("IsSuccess", &AbstractLoader::IsSuccess, "Whether it finished with a result.")
        .ReadOnly("ResultObject", &AbstractLoader::ResultObject, "The loaded object, or nil.")
        .ReadOnly("Progress", &AbstractLoader::Progress, "0 to 1.")
        .Method(
            "Retain",
            [](AbstractLoader& l) {
                // A named local lives until the lambda returns and so spans the call; an unnamed
                // temporary would be gone before it.
                AbstractLoader::ScriptHolds script;
                l.Retain();
            },
            "Takes one more reference.")
        .Method(
            "Release",
            [](AbstractLoader& l) {
                AbstractLoader::ScriptHolds script;
                l.Release();
            },
            "Gives one reference back.")
        .Method(
            "Release",
            [](AbstractLoader& l, bool gcNow) {
                AbstractLoader::ScriptHolds script;
                l.Release(gcNow);
            },
            "Gives one reference back; with true the loader may go at once.")
        .Method(
            "ToDependency",
            [](const AbstractLoader& l) { return std::make_shared<Dependency>(l.ToDependency()); },
            "A record of this loader that can give one reference back later.")
        .Method(
            "ReleaseDependency",
            [](AbstractLoader&, Dependency* dependency) {
                // A null record is skipped without an error. The loader this is called on plays no
                // part: the record alone decides whose reference goes back.
                if (dependency) {
                    ReleaseOnce(*dependency);
                }
            },
            "Gives a record's reference back (once).");
    // The flag is read-only here, so a script cannot rearm a spent record. Each ToDependency call
    // makes a separate record with its own flag, so the once rule holds per record, not per
    // loader.
    registry.Shared<Dependency>("Names one cached loader whose reference it holds.")
        .ReadOnly(
            "Url", [](const Dependency& d) { return d.Url; }, "The loader's key.")
        .ReadOnly(
            "IsSuccess", [](const Dependency& d) { return d.IsSuccess; },
            "Whether it still holds a reference.")
        .Method("Release", ReleaseOnce, "Gives the reference back (once).");
}

}  // namespace orv
