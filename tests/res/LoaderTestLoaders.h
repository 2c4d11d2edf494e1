#pragma once
// Small loaders for the loader framework's tests: results come from a store
// of named objects; an asynchronous load waits until the test finishes it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/config/OrvConf.h"
#include "engine/Object.h"
#include "engine/SystemInfo.h"
#include "res/loader/AbstractLoader.h"
#include "tests/support/ConsoleCapture.h"

namespace orv::test {

class TestAsset : public engine::Object {
    ORV_TYPE(TestAsset, engine::Object)
};
class OtherAsset : public engine::Object {
    ORV_TYPE(OtherAsset, engine::Object)
};

// The objects loaders can load, by url; a url not in it fails to load.
struct TestStore {
    static inline std::unordered_map<std::string, std::shared_ptr<engine::Object>> objects;
    static inline int loads = 0;
    static inline std::vector<std::string> disposed;

    static engine::Object* Add(const std::string& url) {
        auto object = std::make_shared<TestAsset>();
        objects[url] = object;
        return object.get();
    }
    static void Clear() {
        objects.clear();
        loads = 0;
        disposed.clear();
    }
};

class TestLoader : public AbstractLoader {
    ORV_TYPE(TestLoader, AbstractLoader)
public:
    static std::shared_ptr<TestLoader> Loader(const std::string& url,
                                              LoaderMode mode = LoaderMode::Sync) {
        return AutoNew<TestLoader>(url, TestAsset::StaticType(), mode);
    }

    // Ends a pending asynchronous load with the store's object for the url,
    // or with `result` when given.
    void FinishAsync() { OnFinish(Lookup()); }
    void FinishAsyncWith(engine::Object* result) { OnFinish(result); }

protected:
    void Load() override { OnFinish(Lookup()); }
    void LoadAsync() override { ++TestStore::loads; }
    void DoDispose() override {
        TestStore::disposed.push_back(Url());
        // Frees its object only when it owns it, as the bundle loader does.
        if (IsTrulySuccess()) {
            TestStore::objects.erase(Url());
        }
    }

private:
    engine::Object* Lookup() {
        ++TestStore::loads;
        auto it = TestStore::objects.find(Url());
        return it == TestStore::objects.end() ? nullptr : it->second.get();
    }
};

// Parks in the bundle list.
class TestBundleLoader : public TestLoader {
    ORV_TYPE(TestBundleLoader, TestLoader)
public:
    static std::shared_ptr<TestBundleLoader> Loader(const std::string& url) {
        return AutoNew<TestBundleLoader>(url, TestAsset::StaticType(), LoaderMode::Sync);
    }

protected:
    bool IsBundleLoader() const override { return true; }
};

// Holds its bundle through a Dependency, as an asset loader does.
class TestAssetLoader : public TestLoader {
    ORV_TYPE(TestAssetLoader, TestLoader)
public:
    static std::shared_ptr<TestAssetLoader> Loader(const std::string& url,
                                                   const std::string& bundle) {
        auto loader = AutoNew<TestAssetLoader>(url, TestAsset::StaticType(), LoaderMode::Sync);
        loader->_bundle = bundle;
        return loader;
    }

protected:
    void Load() override {
        auto bundle = TestBundleLoader::Loader(_bundle);
        bundle->Start();
        GetDependency() = bundle->ToDependency();
        TestLoader::Load();
    }

private:
    std::string _bundle;
};

// Every test starts from empty pools, the default thresholds and no
// configuration.
class LoaderTest : public testing::Test {
protected:
    LoaderTest() {
        AbstractLoader::ReleaseAll();
        engine::SystemInfo::systemMemorySize = 3500;
        AbstractLoader::InitDisposeThreshold();
        OrvConf::Clear();
        TestStore::Clear();
    }
    ~LoaderTest() override {
        AbstractLoader::ReleaseAll();
        OrvConf::Clear();
        TestStore::Clear();
        engine::SystemInfo::Reset();
    }

    ConsoleCapture _console;
};

}  // namespace orv::test
