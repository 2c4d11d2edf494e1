#pragma once
// Pending asynchronous work of bundles. Both requests report IsDone() once
// the loading thread has finished; asking for the result before that
// completes the work synchronously on the caller's thread. Main thread only
// (IsDone is safe anywhere).

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/LoadingThread.h"

namespace orv::engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return _job && _job->Done(); }
    float Progress() const { return IsDone() ? 1.0f : 0.0f; }

protected:
    std::shared_ptr<LoadingJob> _job;
};

class AssetBundleCreateRequest final : public AsyncOperation {
public:
    explicit AssetBundleCreateRequest(const std::string& location);
    const std::string& Location() const { return _location; }
    // The opened bundle, or null when the file could not be opened.
    AssetBundle* GetAssetBundle();

private:
    struct Shared {
        std::shared_ptr<AssetBundle::Contents> contents;
    };
    std::string _location;
    std::shared_ptr<Shared> _shared;
    bool _finished = false;
    Ref<AssetBundle> _bundle;
};

class AssetBundleRequest final : public AsyncOperation {
public:
    // One asset by name, or (all) every asset of the type.
    AssetBundleRequest(AssetBundle* bundle, std::string name, const Type& type, bool all);
    // Null when the bundle has no such asset or was unloaded meanwhile.
    Object* GetAsset();
    std::vector<Object*> GetAllAssets();

private:
    void Finish();

    struct Decoded {
        int entry;
        std::shared_ptr<Object> asset;  // null: decode on the main thread
        std::string error;
        bool tried = false;
    };
    struct Shared {
        std::vector<Decoded> decoded;
    };
    Ref<AssetBundle> _bundle;
    std::shared_ptr<Shared> _shared;
    bool _finished = false;
    std::vector<Ref<Object>> _results;
};

}  // namespace orv::engine
