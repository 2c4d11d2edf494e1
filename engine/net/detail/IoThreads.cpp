#include "engine/net/detail/IoThreads.h"

#include <thread>
#include <vector>

namespace orv::engine::detail {

namespace {

// One thread that both waits on the reactor and runs the completions: no
// hand-off between threads per read, which a loopback burst of small frames
// feels. Completions are short (decode, enqueue) and never block.
constexpr int kIoThreadCount = 1;

struct IoPool {
    asio::io_context context{kIoThreadCount};
    asio::executor_work_guard<asio::io_context::executor_type> guard{context.get_executor()};
    std::vector<std::thread> threads;

    IoPool() {
        for (int i = 0; i < kIoThreadCount; ++i) {
            threads.emplace_back([this] { context.run(); });
        }
    }

    ~IoPool() {
        guard.reset();
        context.stop();
        for (auto& thread : threads) {
            thread.join();
        }
    }
};

}  // namespace

asio::io_context& IoContext() {
    static IoPool pool;
    return pool.context;
}

}  // namespace orv::engine::detail
