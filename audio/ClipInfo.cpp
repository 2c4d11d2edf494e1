/*
 * Puts a slot's request back to its defaults for reuse, while its ticket count carries on.
 */
#include "audio/ClipInfo.h"

namespace orv {

void ClipInfo::Clear() {
    Loop = false;
    Path.reset();
    IgnoreSysVolume = false;
    Position.reset();
    IsPause = false;
    Clip = nullptr;
    Priority = 0;
    Volume = 1.0f;
    Pitch = 1.0f;
    PanLevel = 1.0f;
    DelaySecond.reset();
    Type = 0;
    PlayObj = nullptr;
}

}  // namespace orv
