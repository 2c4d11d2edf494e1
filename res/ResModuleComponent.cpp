/*
 * Ties the module's lifetime to the loaders and downloaders it serves. Awake publishes the
 * instance and installs the download hooks, Update drives collection, download progress and the
 * audio hook, and OnDestroy withdraws what Awake published. Reset empties the shared pools in a
 * fixed order, and Run prepares for new loads after it.
 */
#include <unordered_set>

#include "download/AbstractDownloader.h"
#include "download/TmpLedger.h"
#include "res/ResModule.h"
#include "res/lifetime/MulSpriteAtlas.h"
#include "res/lifetime/ShaderCache.h"
#include "res/loader/AbstractLoader.h"
#include "res/loader/AssetBundleLoader.h"

namespace orv {

void ResModule::Awake() {
    _instance = this;
    Managers::Register(ManagerSlot::ResModule, this);
    Managers::Register(ManagerSlot::ShaderCache, &ShaderCache::RunSlot());
    MulSpriteAtlas::DeclareFields();
    AbstractDownloader::SetRoutineHost(this);
    AbstractDownloader::SetDownloadProgressHook([](const std::string& key, float progress) {
        // The instance is looked up at call time instead of capturing this, so the hook holds no
        // pointer that could outlive the module.
        if (ResModule* module = Instance()) {
            module->OnDownloadProgress(key, progress);
        }
    });
}

void ResModule::OnDestroy() {
    Managers::Unregister(ManagerSlot::ResModule, this);
    // When another module has woken since, the instance, the routine host and the hook are its
    // own; destroying the older one must leave them in place.
    if (_instance == this) {
        Managers::Unregister(ManagerSlot::ShaderCache, &ShaderCache::RunSlot());
        _instance = nullptr;
        AbstractDownloader::SetRoutineHost(nullptr);
        AbstractDownloader::SetDownloadProgressHook(nullptr);
    }
}

void ResModule::Update() {
    AbstractLoader::CheckGCCollect();
    AbstractDownloader::CheckDownloadProgress();
    // Both audio hooks and the other reset hooks are optional; an empty std::function would throw
    // if called.
    if (_audioUpdate) {
        _audioUpdate();
    }
}

void ResModule::SetAudioHooks(std::function<void()> update, std::function<void()> reset) {
    _audioUpdate = std::move(update);
    _audioReset = std::move(reset);
}

void ResModule::SetWebImageReset(std::function<void()> reset) {
    _webImageReset = std::move(reset);
}

void ResModule::SetRichTextReset(std::function<void()> reset) {
    _richTextReset = std::move(reset);
}

void ResModule::Reset() {
    // Routines first: a load still running would otherwise finish into the
    // emptied pools.
    StopAllRoutines();
    ReleasePreloadLoaders();
    // A stopped GroupDownload never reaches its own erase calls. Left in the maps, its group would
    // block later requests for the same name.
    ReleaseDownloads();
    ShaderCache::Clear();
    if (_richTextReset) {
        _richTextReset();
    }
    if (_audioReset) {
        _audioReset();
    }
    AbstractDownloader::ReleaseAll();
    AbstractLoader::ReleaseAll();
    if (_webImageReset) {
        _webImageReset();
    }
}

void ResModule::Run() {
    AbstractLoader::InitDisposeThreshold();
    // After the reset's ReleaseAll: no download of this process is writing.
    TmpLedger::SweepStale();
}

void ResModule::ForceGCCollect() {
    AbstractLoader::ForceGCCollect();
}

void ResModule::SetCheckDownloadProgressTime(float interval) {
    AbstractDownloader::SetCheckProgressTime(interval);
}

void ResModule::ReleaseByDependency(const Dependency* dependency) {
    AbstractLoader::ReleaseByDependency(dependency);
}

void ResModule::ForceDisposeByDependency(const Dependency* dependency) {
    AbstractLoader::ForceDisposeByDependency(dependency);
}

std::vector<std::string> ResModule::GetAllABUrl(const std::string& url, bool isAB) {
    return GetAllABUrls({url}, isAB);
}

// Lists each bundle followed by its dependencies and keeps the first place of a duplicate. If a
// and b both depend on c, the result is a, c, b.
std::vector<std::string> ResModule::GetAllABUrls(const std::vector<std::string>& urls, bool isAB) {
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& bundle) {
        if (seen.insert(bundle).second) {
            result.push_back(bundle);
        }
    };
    for (const auto& url : urls) {
        std::string bundle = GetABUrl(url, isAB);
        add(bundle);
        for (const auto& dependency : AssetBundleLoader::GetAllABDependencies(bundle)) {
            add(dependency);
        }
    }
    return result;
}

}  // namespace orv
