#include "app/audio/chain_helper.h"

#include <sched.h>

#include <algorithm>

#include "mix/render_pool.h"

namespace lr8::app {

namespace {
constexpr int kMaxChainHelpers = 3;
}

ChainHelper::ChainHelper(mix::RenderPool& renderPool) : juce::Thread("Lyrane chains"), pool(renderPool) {}

void ChainHelper::run() { pool.workerLoop(); }

int chainHelpersFor(int logicalCpus) { return std::clamp(logicalCpus - 1, 0, kMaxChainHelpers); }

int usableLogicalCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return juce::SystemStats::getNumCpus();
    return CPU_COUNT(&set);
}

}  // namespace lr8::app
