/*
 * Splits a load between the loading thread and the main thread. Each constructor posts a job that
 * writes its outcome into a Shared block, and the first getter completes the job and hands the
 * outcome to AssetBundle. Nothing is registered or cached in a bundle before that getter runs. The
 * _finished flag makes later calls reuse the stored result.
 */
#include "engine/assets/AssetRequests.h"

#include "engine/Console.h"
#include "engine/Format.h"

namespace orv::engine {

AssetBundleCreateRequest::AssetBundleCreateRequest(const std::string& location)
    : _location(location), _shared(std::make_shared<Shared>()) {
    // The job holds only the shared state: a request dropped early leaves it
    // nothing dangling.
    _job = LoadingThread::Post([shared = _shared, location] {
        // An exception is turned into a log line here. The contents then stay null, and Open turns
        // that into a null bundle.
        try {
            shared->contents = AssetBundle::Read(location);
        } catch (const std::exception& e) {
            Console::LogError(Format("AssetBundle: cannot open {0}: {1}", location, e.what()));
        }
    });
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() {
    if (!_finished) {
        // Must precede any use of the contents, which the job writes.
        _job->Complete();
        _finished = true;
        _bundle = AssetBundle::Open(std::move(_shared->contents));
    }
    return _bundle.Get();
}

AssetBundleRequest::AssetBundleRequest(AssetBundle* bundle, std::string name, const Type& type,
                                       bool all)
    : _bundle(bundle), _shared(std::make_shared<Shared>()) {
    // Entries are chosen here, not in the job, because the bundle's tables belong to the main
    // thread. A null or destroyed bundle gives an empty request.
    std::vector<int> entries;
    if (bundle && !bundle->Destroyed()) {
        if (all) {
            entries = bundle->EntriesOfType(type);
        } else if (int entry = bundle->FindEntry(name, type); entry >= 0) {
            entries.push_back(entry);
        }
    }
    // What can be decoded off the main thread is handed over with the bytes
    // it needs, so the bundle may be unloaded while the job runs.
    struct Work {
        int entry;
        std::string name;
        Blob blob;
        std::shared_ptr<const AssetDecoderEntry> decoder;
    };
    std::vector<Work> work;
    for (int entry : entries) {
        // Each chosen entry gets a slot, even when no job work follows, so Finish yields results
        // in file order. The slots are all added before the job is posted, and the job fills them
        // in place.
        _shared->decoded.push_back({entry, nullptr, {}, false});
        // Finish picks up the loaded object through LoadEntry, which returns it without decoding.
        if (bundle->Loaded(entry)) {
            continue;
        }
        auto decoder = AssetDecoders::Find(bundle->GetContents()->entries[entry].type);
        if (decoder && decoder->threadSafe) {
            const BundleEntry& info = bundle->GetContents()->entries[entry];
            work.push_back({entry, info.name,
                            Blob(bundle->GetContents()->bytes, info.offset, info.size), decoder});
        }
    }
    _job = LoadingThread::Post([shared = _shared, work = std::move(work)] {
        for (const Work& item : work) {
            for (Decoded& decoded : shared->decoded) {
                if (decoded.entry != item.entry) {
                    continue;
                }
                // Set before decoding, so that Finish can tell a failed attempt from an entry left
                // for the main thread.
                decoded.tried = true;
                try {
                    decoded.asset = item.decoder->decode(item.name, item.blob, decoded.error);
                } catch (const std::exception& e) {
                    decoded.error = e.what();
                }
            }
        }
    });
}

void AssetBundleRequest::Finish() {
    if (_finished) {
        return;
    }
    _job->Complete();
    _finished = true;
    AssetBundle* bundle = _bundle.Get();
    // With the bundle gone there is nowhere to keep the assets, so the results stay empty.
    if (!bundle) {
        return;
    }
    for (Decoded& decoded : _shared->decoded) {
        Object* asset = nullptr;
        // A failure is logged unless the entry was loaded by other means in the meantime; in that
        // case the last branch returns that object.
        if (decoded.tried && !decoded.asset && !bundle->Loaded(decoded.entry)) {
            const BundleEntry& info = bundle->GetContents()->entries[decoded.entry];
            Console::LogError(Format("AssetBundle {0}: cannot load {1} ({2}): {3}",
                                     bundle->Location(), info.name, info.type, decoded.error));
        } else if (decoded.asset) {
            // May return a different object from the decoded one, if the entry was loaded while
            // the job ran.
            asset = bundle->Adopt(decoded.entry, std::move(decoded.asset));
        } else {
            // Reached for entries the job did not try: those already loaded, and those whose
            // decoder needs the main thread.
            asset = bundle->LoadEntry(decoded.entry);
        }
        if (asset) {
            _results.emplace_back(asset);
        }
    }
}

Object* AssetBundleRequest::GetAsset() {
    Finish();
    // Gives the first result that still resolves, so an asset that has gone away since is passed
    // over.
    for (auto& result : _results) {
        if (Object* asset = result.Get()) {
            return asset;
        }
    }
    return nullptr;
}

std::vector<Object*> AssetBundleRequest::GetAllAssets() {
    Finish();
    std::vector<Object*> out;
    for (auto& result : _results) {
        if (Object* asset = result.Get()) {
            out.push_back(asset);
        }
    }
    return out;
}

}  // namespace orv::engine
