// Synchronous load of a 50 MB bundle from a warm file cache (open, load every
// asset, unload) beside reading the same file into memory with plain file
// reads. The bundle's share of the plain read's throughput is the figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/TextAsset.h"

namespace {

namespace fs = std::filesystem;
using orv::engine::AssetBundle;

constexpr int kEntries = 50;
// 50 entries of 1 MiB give 52,428,800 bytes of payload; the file's real size is read back after
// writing.
constexpr std::size_t kEntrySize = 1024 * 1024;

// Writes the bundle into a temporary directory of its own and removes that directory at the end.
struct Fixture {
    fs::path dir;
    std::string path;
    std::size_t size = 0;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "orv-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer and not a
        // constant string.
        dir = mkdtemp(pattern.data());
        path = (dir / "big.bytes").string();
        orv::engine::BundleWriter writer;
        for (int i = 0; i < kEntries; ++i) {
            orv::engine::Bytes blob(kEntrySize);
            for (std::size_t j = 0; j < kEntrySize; ++j) {
                // Entry 0 starts 0, 138, 25 and entry 1 starts 1, 139, 26. Since i stays below
                // 251, no two entries have the same content.
                blob[j] = static_cast<std::uint8_t>((j * 7919 + i) % 251);
            }
            writer.Add("blob_" + std::to_string(i), "TextAsset", std::move(blob));
        }
        std::string error;
        writer.WriteFile(path, error);
        size = fs::file_size(path);
    }
    ~Fixture() { fs::remove_all(dir); }
};

// Built on the first call, ahead of the timed loops, and shared so that both benchmarks read the
// same file.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_PlainFileRead(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fixture.path.c_str(), "rb"),
                                                             &std::fclose);
        // Uninitialised memory: the floor of what a whole-file read can cost.
        const std::size_t size = fs::file_size(fixture.path);
        // Plain new leaves the bytes unset, whereas std::make_unique would zero the whole buffer
        // first and add that to the time.
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        std::size_t n = std::fread(bytes.get(), 1, size, file.get());
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.size));
}

void BM_BundleLoadSync(benchmark::State& state) {
    Fixture& fixture = TheFixture();
    for (auto _ : state) {
        AssetBundle* bundle = AssetBundle::LoadFromFile(fixture.path);
        auto assets = bundle->LoadAllAssets(orv::engine::TextAsset::StaticType());
        benchmark::DoNotOptimize(assets.data());
        // No break here, so the bundle is still unloaded when the count is wrong.
        if (assets.size() != kEntries) {
            state.SkipWithError("bundle did not load");
        }
        // Inside the timed region on purpose of the comparison: the plain read also pays for
        // freeing its buffer and closing its file in each pass.
        bundle->Unload(true);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.size));
}

BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleLoadSync)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
