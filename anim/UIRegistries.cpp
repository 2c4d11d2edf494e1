/*
 * Either accessor creates both registries, particle layers first, so the order is the same
 * whichever is asked for first. MakeBoth runs before each lookup, which is why FindRegistry's
 * result can be dereferenced at once.
 */
#include "anim/UIRegistries.h"

#include "anim/ParticleLayer.h"
#include "anim/SkelAnim.h"

namespace orv {

namespace {

void MakeBoth() {
    toolkit::PanelSystem::Registry(ParticleLayer::kRegistryName, [](engine::Object& object) {
        static_cast<ParticleLayer&>(object).UpdateUISort(0);
    });
    toolkit::PanelSystem::Registry(SkelAnim::kRegistryName, [](engine::Object& object) {
        static_cast<SkelAnim&>(object).setQueue();
    });
}

}  // namespace

toolkit::PanelRegistry& ParticleLayerRegistry() {
    MakeBoth();
    return *toolkit::PanelSystem::FindRegistry(ParticleLayer::kRegistryName);
}

toolkit::PanelRegistry& SkelAnimRegistry() {
    MakeBoth();
    return *toolkit::PanelSystem::FindRegistry(SkelAnim::kRegistryName);
}

}  // namespace orv
