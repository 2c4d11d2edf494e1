#pragma once
// Ties the audio manager to the parts that drive it but sit below it: its
// run slot (which loads the effect slots), the resource module's frame pass
// and reset, and the UI toolkit's play-sound hook (to PlayUISFX).

namespace orv {

void WireAudio();
void UnwireAudio();

}  // namespace orv
