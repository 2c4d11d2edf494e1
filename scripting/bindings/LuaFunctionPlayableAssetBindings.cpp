/*
 * Lets scripts create and fill a timeline clip that runs script text.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/NewAsset.h"
#include "scripting/events/LuaFunctionPlayableAsset.h"

namespace orv {

void BindLuaFunctionPlayableAsset(bind::Registry& registry) {
    // New comes first and yields a clip with default values; the script then sets the start and
    // complete code and passes the clip to TimelineAsset.AddClip. Both properties take source
    // text, not functions.
    registry
        .Class<LuaFunctionPlayableAsset>("LuaFunctionPlayableAsset",
                                         "A timeline clip that runs script text.")
        .Static("New", &NewAsset<LuaFunctionPlayableAsset>,
                "A new clip asset with the default values, for TimelineAsset.AddClip.")
        .Property("StartDelegate", &LuaFunctionPlayableAsset::StartDelegate,
                  "Script code run when the clip starts.")
        .Property("CompleteDelegate", &LuaFunctionPlayableAsset::CompleteDelegate,
                  "Script code run when the clip pauses or ends.");
}

}  // namespace orv
