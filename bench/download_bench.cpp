// Downloads of a 100 MB file from nginx on loopback, with md5 verification
// and a file path, beside the curl command-line tool fetching the same file
// to disk; md5 of the same bytes beside `openssl dgst -md5`. Reported as
// real time per download; compare the pairs.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "download/Md5.h"
#include "download/ResDownloader.h"
#include "engine/Bytes.h"
#include "engine/MainThread.h"
#include "engine/http/WebRequest.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "tests/support/Nginx.h"
#include "tests/support/TempDir.h"

namespace {

// A whole multiple of the 1 MiB piece used below, so exactly 100 pieces are written. With another
// size the last piece would overshoot, and the file would no longer match the byte counts
// reported.
constexpr std::size_t kSize = 100 * 1024 * 1024;

// Holds the served file, its digest and the server. nginx is declared last and so is destroyed
// first, before the directory it serves is removed.
struct Site {
    orv::test::TempDir root;
    orv::test::TempDir out;
    std::string md5;
    std::unique_ptr<orv::test::Nginx> nginx;

    // Written in pieces, so that the peak memory of the process is the
    // download's own.
    Site() {
        auto path = root / "big.bytes";
        std::ofstream file(path, std::ios::binary);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestInit_ex(context, EVP_md5(), nullptr);
        std::string piece(1024 * 1024, '\0');
        // A fixed seed makes the file and its digest the same in every run.
        std::uint32_t x = 12345;
        for (std::size_t done = 0; done < kSize; done += piece.size()) {
            for (auto& c : piece) {
                x = x * 1664525u + 1013904223u;
                // Takes the top byte because the low bits of such a generator repeat after short
                // periods. The first step gives x = 87628868, so the first byte is 5. x carries
                // over from piece to piece.
                c = static_cast<char>(x >> 24);
            }
            file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            EVP_DigestUpdate(context, piece.data(), piece.size());
        }
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context, digest, &length);
        EVP_MD_CTX_free(context);
        static constexpr char kHex[] = "0123456789abcdef";
        for (unsigned int i = 0; i < length; ++i) {
            // High half first, in lower case: a byte of 0xa7 becomes "a7", and the 16 bytes of an
            // MD5 become 32 characters.
            md5 += kHex[digest[i] >> 4];
            md5 += kHex[digest[i] & 0xf];
        }
        // nginx stays null when there is no binary. The transfer benchmarks test for that and
        // skip, while the two md5 benchmarks need just the file.
        if (!orv::test::Nginx::Binary().empty()) {
            nginx = std::make_unique<orv::test::Nginx>(root.Path());
        }
    }
};

Site& TheSite() {
    static Site site;
    return site;
}

// Linux gives ru_maxrss in KiB, hence the division. It is a high-water mark for the whole process
// and never falls, so memory freed earlier still counts.
long PeakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void BM_OrvDownloadMd5ToFile(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.nginx) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    // Taken after the site is built, so that its setup isn't counted as growth.
    long before = PeakRssMiB();
    orv::engine::Player player;
    auto* host =
        orv::engine::SceneObject::Create("ResModule")->AddComponent<orv::engine::Behaviour>();
    orv::AbstractDownloader::SetRoutineHost(host);
    std::string dest = (site.out / "res/big.bytes").string();
    for (auto _ : state) {
        auto downloader =
            orv::ResDownloader::Loader(site.nginx->Url("/big.bytes"), site.md5, dest, "", "");
        downloader->Start();
        // Frames are stepped by hand until the downloader completes, with success or without. The
        // sleep keeps this thread from spinning, at the price of noticing the end a little late,
        // by 200 microseconds or somewhat more.
        while (!downloader->IsCompleted()) {
            player.Frame(0.016f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!downloader->IsSuccess()) {
            state.SkipWithError("download failed");
            // SkipWithError doesn't leave a range-based loop by itself. Using break and not return
            // also makes sure that the routine host is cleared below.
            break;
        }
    }
    // The host belongs to a scene of the local player, so the static pointer is cleared before
    // that player is destroyed.
    orv::AbstractDownloader::SetRoutineHost(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    state.counters["peak_rss_MiB"] = static_cast<double>(PeakRssMiB());
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(PeakRssMiB() - before);
}

// The client alone: into memory, with the digest, with the digest and the
// streamed file.
void BM_OrvTransferToMemory(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.nginx) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    for (auto _ : state) {
        orv::engine::WebRequest request(site.nginx->Url("/big.bytes"));
        // The first argument turns the digest on, the second the streaming to a file.
        request.SetComputeMd5(state.range(0) != 0);
        if (state.range(1) != 0) {
            request.SetDownloadFile((site.out / "stream.tmp").string());
        }
        bool done = false;
        request.SetOnFinished([&](orv::engine::WebRequest&, const auto&) { done = true; });
        request.Send();
        while (!done) {
            // No Player steps frames here, so the loop itself runs the pending main-thread work
            // while it waits for the callback to set done.
            orv::engine::MainThread::RunPending();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_CurlCliDownloadToFile(benchmark::State& state) {
    Site& site = TheSite();
    if (!site.nginx) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    std::string command =
        "curl -s -o " + (site.out / "curl.bytes").string() + " " + site.nginx->Url("/big.bytes");
    for (auto _ : state) {
        // The time includes starting a shell and the curl process, not just the transfer.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

void BM_OrvMd5(benchmark::State& state) {
    Site& site = TheSite();
    std::ifstream in(site.root / "big.bytes", std::ios::binary);
    // The file is read before timing starts, so the loop measures hashing alone. The extra
    // parentheses keep the line from being parsed as a function declaration.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            orv::Md5Hex(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

// Unlike BM_OrvMd5, each pass also pays for starting the process and reading the file.
void BM_OpensslCliMd5(benchmark::State& state) {
    Site& site = TheSite();
    std::string command = "openssl dgst -md5 " + (site.root / "big.bytes").string() + " >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("openssl failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

}  // namespace

// Registered first, and benchmarks run in that order by default, so BM_OrvMd5, which holds the
// whole file in memory, can't raise the peak beforehand. Eight iterations move 800 MiB.
BENCHMARK(BM_OrvDownloadMd5ToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
// The rows add one cost at a time: the second against the first shows the digest, the third
// against the second the file.
BENCHMARK(BM_OrvTransferToMemory)
    ->ArgNames({"md5", "file"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);
// Real time is needed because the child process's work doesn't show in this process's CPU time.
BENCHMARK(BM_CurlCliDownloadToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_OrvMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_OpensslCliMd5)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

BENCHMARK_MAIN();
