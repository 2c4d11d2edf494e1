#include "res/loader/AbstractLoader.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

void BindAbstractLoader(bind::Registry& registry) {
    registry.Class<AbstractLoader>("AbstractLoader", "A loader of a resource; reference counted.")
        .ReadOnly("Url", &AbstractLoader::Url, "What it loads.")
        .ReadOnly("RefCount", &AbstractLoader::RefCount, "References held.")
        .ReadOnly("IsCompleted", &AbstractLoader::IsCompleted, "Whether it has finished.")
        .ReadOnly("IsSuccess", &AbstractLoader::IsSuccess, "Whether it finished with a result.")
        .ReadOnly("ResultObject", &AbstractLoader::ResultObject, "The loaded object, or nil.")
        .ReadOnly("Progress", &AbstractLoader::Progress, "0 to 1.")
        .Method("Retain", &AbstractLoader::Retain, "Takes one more reference.")
        .Method(
            "Release", [](AbstractLoader& l) { l.Release(); }, "Gives one reference back.")
        .Method(
            "Release", [](AbstractLoader& l, bool gcNow) { l.Release(gcNow); },
            "Gives one reference back; with true the loader may go at once.");
}

}  // namespace orv
