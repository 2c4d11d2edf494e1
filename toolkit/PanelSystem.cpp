/*
 * Runs the toolkit's work for each render from a hook on the current player, and owns the named
 * registries. Install compares player serials, so repeated calls for one player add a single hook
 * while a new player gets its own. Registry entries are Refs that read as null once their object
 * is destroyed, and Run clears those out before visiting.
 */
#include "toolkit/PanelSystem.h"

#include <algorithm>

#include "engine/scene/Player.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {
namespace {

// Each registry is held by pointer so that the references Registry hands out stay valid when the
// vector grows.
struct Registries {
    std::vector<std::pair<std::string, std::unique_ptr<PanelRegistry>>> list;
};

Registries& AllRegistries() {
    static Registries registries;
    return registries;
}

long long gInstalledFor = 0;
long long gPasses = 0;

}  // namespace

bool PanelRegistry::Add(engine::Object* object) {
    if (!object || Contains(object)) {
        return false;
    }
    _entries.emplace_back(object);
    return true;
}

bool PanelRegistry::Remove(engine::Object* object) {
    return std::erase_if(_entries, [object](const auto& e) { return e.Get() == object; }) > 0;
}

bool PanelRegistry::Contains(const engine::Object* object) const {
    return object && std::any_of(_entries.begin(), _entries.end(),
                                 [object](const auto& e) { return e.Get() == object; });
}

int PanelRegistry::Count() const {
    // Destroyed objects stay in the vector until the next Run, so its size may be larger than the
    // live count.
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e.Get(); }));
}

void PanelRegistry::Run() {
    std::erase_if(_entries, [](const auto& e) { return !e.Get(); });
    // Visits go over a copy, so a visit may add or remove entries. An object added meanwhile waits
    // for the next Run, and one destroyed by an earlier visit reads as null and is skipped.
    const auto snapshot = _entries;
    for (const auto& entry : snapshot) {
        if (engine::Object* object = entry.Get()) {
            _visit(*object);
        }
    }
}

void PanelSystem::Install() {
    engine::Player* player = engine::Player::Current();
    if (!player || gInstalledFor == player->Serial()) {
        return;
    }
    gInstalledFor = player->Serial();
    player->AddRenderHook(kPassOrder, [] { Pass(); });
}

void PanelSystem::Pass() {
    ++gPasses;
    for (UIRoot* root : UIRoot::list()) {
        root->UpdateScale();
    }
    UIWidget::SeekPanels();
    std::vector<UIPanel*> panels = UIPanel::list();
    // Panels equal in both sorting order and depth keep their order from UIPanel::list(), so they
    // do not swap between frames.
    std::stable_sort(panels.begin(), panels.end(), [](const UIPanel* a, const UIPanel* b) {
        if (a->sortingOrder != b->sortingOrder) {
            return a->sortingOrder < b->sortingOrder;
        }
        return a->depth() < b->depth();
    });
    // One counter serves all panels in sorted order, so that later panels draw over earlier ones.
    int renderQueue = 3000;
    for (UIPanel* panel : panels) {
        panel->Pass(renderQueue);
    }
    // This walks the live list, so a visit must not make a new registry: growing the list would
    // invalidate the loop.
    for (auto& [name, registry] : AllRegistries().list) {
        registry->Run();
    }
}

PanelRegistry& PanelSystem::Registry(const std::string& name, PanelRegistry::Visit visit) {
    if (PanelRegistry* found = FindRegistry(name)) {
        return *found;
    }
    auto& list = AllRegistries().list;
    list.emplace_back(name, std::make_unique<PanelRegistry>(std::move(visit)));
    return *list.back().second;
}

PanelRegistry* PanelSystem::FindRegistry(std::string_view name) {
    for (auto& [key, registry] : AllRegistries().list) {
        if (key == name) {
            return registry.get();
        }
    }
    return nullptr;
}

long long PanelSystem::PassCount() {
    return gPasses;
}

}  // namespace orv::toolkit
