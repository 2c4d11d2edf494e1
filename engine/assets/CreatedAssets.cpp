/*
 * Keeps one process-wide list of strong references to run-time assets and drops those marked
 * destroyed. Add appends and sweeps only once the list has reached a threshold, while releasing,
 * counting and visiting sweep first. Holds searches the list as it stands, so it still finds a
 * destroyed asset that no sweep has removed. Nothing here locks the list.
 */
#include "engine/assets/CreatedAssets.h"

#include <algorithm>
#include <iterator>

namespace orv::engine {

namespace {
struct Kept {
    std::vector<std::shared_ptr<Object>> assets;
    std::size_t sweepAt = 64;
};
Kept& TheKept() {
    static Kept kept;
    return kept;
}
void Sweep(Kept& kept) {
    // The partition is stable so that survivors stay oldest first, the order ForEach visits in.
    auto alive =
        std::stable_partition(kept.assets.begin(), kept.assets.end(),
                              [](const std::shared_ptr<Object>& a) { return !a->Destroyed(); });
    if (alive == kept.assets.end()) {
        return;
    }
    // Freed once out of the list: a destructor may make or keep assets.
    std::vector<std::shared_ptr<Object>> gone(std::make_move_iterator(alive),
                                              std::make_move_iterator(kept.assets.end()));
    kept.assets.erase(alive, kept.assets.end());
}
}  // namespace

void CreatedAssets::Add(std::shared_ptr<Object> asset) {
    if (!asset) {
        return;
    }
    Kept& kept = TheKept();
    // Destroyed assets leave in sweeps, each after the list has doubled.
    if (kept.assets.size() >= kept.sweepAt) {
        Sweep(kept);
        // If 54 of 64 assets survive, the next sweep waits for 108; if 20 survive, doubling gives
        // 40 and the floor of 64 applies.
        kept.sweepAt = std::max<std::size_t>(64, kept.assets.size() * 2);
    }
    kept.assets.push_back(std::move(asset));
}

void CreatedAssets::ReleaseDestroyed() {
    Sweep(TheKept());
}

std::size_t CreatedAssets::Count() {
    Kept& kept = TheKept();
    Sweep(kept);
    return kept.assets.size();
}

bool CreatedAssets::Holds(const Object& asset) {
    const Kept& kept = TheKept();
    return std::any_of(kept.assets.rbegin(), kept.assets.rend(),
                       [&asset](const std::shared_ptr<Object>& a) { return a.get() == &asset; });
}

void CreatedAssets::ForEach(const std::function<void(Object&)>& visit) {
    Kept& kept = TheKept();
    Sweep(kept);
    // A copy: a visitor may keep or destroy assets.
    const std::vector<std::shared_ptr<Object>> assets = kept.assets;
    for (const std::shared_ptr<Object>& asset : assets) {
        if (!asset->Destroyed()) {
            visit(*asset);
        }
    }
}

}  // namespace orv::engine
