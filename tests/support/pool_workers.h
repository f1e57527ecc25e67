#pragma once

#include <chrono>
#include <thread>
#include <vector>

#include "mix/render_pool.h"

namespace lr8::test {

// Plain threads running a render pool's worker loop, as the audio device host
// runs its helper threads. start() returns once every worker is inside its
// loop; stop() (and the destructor) stops the pool and joins the threads.
// Header-only so that only tests that use it need the mix library.
class PoolWorkers {
public:
    explicit PoolWorkers(mix::RenderPool& renderPool) : pool(renderPool) {}
    ~PoolWorkers() { stop(); }
    PoolWorkers(const PoolWorkers&) = delete;
    PoolWorkers& operator=(const PoolWorkers&) = delete;

    void start(int count) {
        stop();
        pool.clearStop();
        for (int i = 0; i < count; ++i) threads.emplace_back([this] { pool.workerLoop(); });
        while (pool.workerCount() < count) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }

    void stop() {
        if (threads.empty()) return;
        pool.stop();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
    }

private:
    mix::RenderPool& pool;
    std::vector<std::thread> threads;
};

}  // namespace lr8::test
