#pragma once
// Template fields of the effect components, so characters, effects and
// soldiers can be authored as scene-object templates: the clip records of
// AnimParticleController (with their particle, clip and sound pairs), the
// particle effect controller and its helpers, the sound lists, the clip
// viewer, baked soldiers and sprite animations. Records are JSON objects
// whose members are all optional:
//
//   "clips": [{"clip": "attack",
//              "particles": [{"delayDuration": 0.2, "clipParticlePath": "Spark"}],
//              "animations": [{"delayDuration": 0.1, "source": {"bundle": ..., "asset": ...}}],
//              "audios": [{"delayDuration": 0, "source": {...}, "volume": 0.8}]}]
//
// Enumerations are stored as their numbers. Declared once; later calls do
// nothing.

namespace orv {

void DeclareEffectFields();

}  // namespace orv
