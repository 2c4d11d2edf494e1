/*
 * Holds tasks posted from other threads until RunPending takes the whole queue and runs it in
 * order on the calling thread. A task that throws is logged and the next one runs.
 */
#include "engine/MainThread.h"

#include <exception>
#include <mutex>
#include <string>

#include <vector>
#include "engine/Console.h"

namespace orv::engine {

namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
// Starts as the thread that initializes this variable, until MarkCurrent replaces it.
std::thread::id gMainId = std::this_thread::get_id();
}  // namespace

void MainThread::Post(std::function<void()> task) {
    std::lock_guard lock(gMutex);
    gQueue.push_back(std::move(task));
}

void MainThread::RunPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(gMutex);
        // Tasks run after the lock is released, so a task may call Post without deadlock.
        tasks.swap(gQueue);
    }
    for (auto& task : tasks) {
        // One failing task must not drop the rest of the batch.
        try {
            task();
        } catch (const std::exception& e) {
            Console::LogError(std::string("Posted task failed: ") + e.what());
        } catch (...) {
            Console::LogError("Posted task failed");
        }
    }
}

void MainThread::MarkCurrent() {
    gMainId = std::this_thread::get_id();
}
bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == gMainId;
}

void MainThread::Clear() {
    std::lock_guard lock(gMutex);
    gQueue.clear();
}

}  // namespace orv::engine
