// Reading one entry of a zip package through the engine's file layer, beside
// libzip used directly with one open handle (the floor), libzip opened per
// read (what the cached index avoids), and a plain file read.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/package/Files.h"

namespace {

namespace fs = std::filesystem;

// Entries are numbered 0 to 1999, so this must stay above 1000 for the entry that the benchmarks
// read to exist.
constexpr int kEntries = 2000;
constexpr std::size_t kSize = 64 * 1024;

// Builds both inputs in a fresh temporary directory, a zip whose entries all hold the same bytes
// and a plain file with those bytes, and deletes the directory on destruction.
struct Fixture {
    fs::path dir;
    std::string zipPath;
    std::string plainPath;
    // Has to match a name generated in the constructor's loop, prefix and suffix included.
    std::string entry = "assets/Bundles/Android/ui/bundle_1000.bytes";

    Fixture() {
        // mkdtemp overwrites the six X characters in place and returns the same buffer, hence a
        // mutable local string rather than a literal.
        std::string pattern = (fs::temp_directory_path() / "orv-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        zipPath = (dir / "game.apk").string();
        plainPath = (dir / "plain.bytes").string();
        std::string content(kSize, '\0');
        for (std::size_t i = 0; i < kSize; ++i) {
            // Gives byte values 0 to 250 in a cycle of 251: i = 1 yields 7919 % 251 = 138, i = 2
            // yields 25.
            content[i] = static_cast<char>((i * 7919) % 251);
        }
        // The temporary stream closes at the end of this statement, which flushes the file before
        // any benchmark opens it.
        std::ofstream(plainPath, std::ios::binary) << content;
        int error = 0;
        zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < kEntries; ++i) {
            std::string name = "assets/Bundles/Android/ui/bundle_" + std::to_string(i) + ".bytes";
            // The final 0 leaves the buffer owned by the caller. libzip reads it only when the
            // archive is written, so content must outlive zip_close.
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            zip_file_add(archive, name.c_str(), source, 0);
        }
        zip_close(archive);
    }
    ~Fixture() { fs::remove_all(dir); }
};

// Built on the first call and shared by the benchmarks until exit. Each calls it ahead of its
// timing loop, so the setup is not measured.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// Sizes the result from the entry's uncompressed size, then fills it with one read. The archive
// handle stays open and remains the caller's to release.
std::vector<std::uint8_t> ReadWithHandle(zip_t* archive, const std::string& name) {
    zip_stat_t stat;
    zip_stat(archive, name.c_str(), 0, &stat);
    std::vector<std::uint8_t> bytes(stat.size);
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    return bytes;
}

void PackageFileLayer(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string location = f.zipPath + "!/" + f.entry;
    for (auto _ : state) {
        auto bytes = orv::engine::Files::ReadAll(location);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(PackageFileLayer);

void BaselineLibzipOpenHandle(benchmark::State& state) {
    Fixture& f = TheFixture();
    int error = 0;
    zip_t* archive = zip_open(f.zipPath.c_str(), ZIP_RDONLY, &error);
    for (auto _ : state) {
        auto bytes = ReadWithHandle(archive, f.entry);
        benchmark::DoNotOptimize(bytes);
    }
    // Releases the handle without writing anything back, which suits an archive opened only for
    // reading.
    zip_discard(archive);
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BaselineLibzipOpenHandle);

void BaselineLibzipOpenPerRead(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        int error = 0;
        // Opening inside the loop makes every iteration read the directory of all 2000 entries
        // again.
        zip_t* archive = zip_open(f.zipPath.c_str(), ZIP_RDONLY, &error);
        auto bytes = ReadWithHandle(archive, f.entry);
        zip_discard(archive);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BaselineLibzipOpenPerRead);

void BaselinePlainFile(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        // Allocated per iteration because the zip reads also produce a new vector each time.
        std::vector<std::uint8_t> bytes(kSize);
        std::FILE* file = std::fopen(f.plainPath.c_str(), "rb");
        std::size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BaselinePlainFile);

}  // namespace

BENCHMARK_MAIN();
