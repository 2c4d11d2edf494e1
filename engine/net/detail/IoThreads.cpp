#include "engine/net/detail/IoThreads.h"

#include <thread>
#include <vector>

namespace orv::engine::detail {

namespace {

constexpr int kIoThreadCount = 2;

struct IoPool {
    asio::io_context context;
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
