#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace lr8::test {

// Calls work(i) once for every i below count, spread over the machine's cores;
// returns when all calls are done. Each call must touch only its own i's data.
template <class Work>
void parallelFor(std::size_t count, Work work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        });
    }
}

}  // namespace lr8::test
