/*
 * Loads atlas and skeleton sources on demand and caches the parsed results. Skeleton data is
 * parsed against the first atlas that loads, and the mix table is built on top of that data. A
 * failed load caches nothing, so the next call tries again, while a successful one ignores later
 * changes to the source fields until Clear.
 */
#include "skeleton/SkeletonAssets.h"

#include "engine/Console.h"
#include "skeleton/SkeletonBinary.h"
#include "skeleton/SkeletonJson.h"

namespace orv::skeleton {

const Atlas* AtlasAsset::GetAtlas(bool quiet) {
    if (_atlas) {
        return _atlas.get();
    }
    if (!atlasText) {
        if (!quiet) {
            engine::Console::LogError("AtlasAsset " + Name() + ": no atlas text");
        }
        return nullptr;
    }
    std::string error;
    auto atlas = Atlas::Parse(*atlasText, error);
    if (!atlas) {
        if (!quiet) {
            engine::Console::LogError("AtlasAsset " + Name() + ": " + error);
        }
        return nullptr;
    }
    const auto& pages = atlas->Pages();
    for (std::size_t i = 0; i < pages.size() && !materials.empty(); ++i) {
        // With two materials and three pages, pages 0 and 1 take their own and page 2 takes the
        // first; with no materials the loop never runs.
        pages[i]->rendererObject = materials[i < materials.size() ? i : 0];
    }
    _atlas = std::make_shared<Atlas>(std::move(*atlas));
    return _atlas.get();
}

std::shared_ptr<const SkeletonData> SkeletonDataAsset::GetSkeletonData(bool quiet) {
    if (_data) {
        return _data;
    }
    auto report = [&](const std::string& reason) {
        if (!quiet) {
            engine::Console::LogError("SkeletonDataAsset " + Name() + ": " + reason);
        }
    };
    if (!skeletonFile || skeletonFile->empty()) {
        report("no skeleton file");
        return nullptr;
    }
    const Atlas* atlas = nullptr;
    for (const auto& asset : atlasAssets) {
        // If no atlas loads, atlas stays null and the skeleton is read without one.
        if (asset && (atlas = asset->GetAtlas(quiet))) {
            break;
        }
    }
    std::string error;
    const std::string_view bytes = engine::AsText(*skeletonFile);
    // The JSON source form starts with "{"; the binary form with its magic.
    const bool json = bytes.find_first_not_of(" \t\r\n") != std::string_view::npos &&
                      bytes[bytes.find_first_not_of(" \t\r\n")] == '{';
    auto data = json ? ReadSkeletonJson(bytes, error, scale, atlas)
                     : ReadSkeletonBinary(bytes, error, scale, atlas);
    if (!data) {
        report(error);
        return nullptr;
    }
    _data = std::move(data);
    return _data;
}

std::shared_ptr<AnimationStateData> SkeletonDataAsset::GetAnimationStateData() {
    if (_stateData) {
        return _stateData;
    }
    auto data = GetSkeletonData(true);
    if (!data) {
        return nullptr;
    }
    _stateData = std::make_shared<AnimationStateData>(data);
    _stateData->defaultMix = defaultMix;
    // The shortest list sets the number of pairs, so surplus entries are ignored.
    const std::size_t pairs = std::min({fromAnimation.size(), toAnimation.size(), duration.size()});
    for (std::size_t i = 0; i < pairs; ++i) {
        _stateData->SetMix(fromAnimation[i], toAnimation[i], duration[i]);
    }
    return _stateData;
}

void SkeletonDataAsset::Clear() {
    // Both go together because the mix table was built over this skeleton data; holders of either
    // pointer keep their old object alive.
    _data.reset();
    _stateData.reset();
}

}  // namespace orv::skeleton
