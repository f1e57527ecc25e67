#include "app/audio/chain_helper.h"

#include <sched.h>

#include <algorithm>

#include "mix/render_pool.h"

namespace lr8::app {

namespace {
constexpr int kMaxChainHelpers = 3;
}

ChainHelper::ChainHelper(mix::RenderPool& renderPool, int helperPriority, thread_priority::Setter prioritySetter)
    : juce::Thread("Lyrane chains"), pool(renderPool), priority(helperPriority), setter(prioritySetter) {}

bool ChainHelper::startAtItsPriority() {
    std::future<bool> answer = raised.get_future();
    // Started ordinary and raised by itself: its priority is whatever the
    // system granted the place, which JUCE's real-time levels cannot all name.
    if (!startThread()) return false;
    return answer.get();
}

void ChainHelper::run() {
    sched_param param{};
    param.sched_priority = priority;
    const bool atItsPriority = priority > 0 && setter(pthread_self(), SCHED_RR, &param) == 0;
    raised.set_value(atItsPriority);
    // A helper left ordinary would hold back the callback that waits for it.
    if (atItsPriority) pool.workerLoop();
}

int chainHelpersFor(int logicalCpus) { return std::clamp(logicalCpus - 1, 0, kMaxChainHelpers); }

int usableLogicalCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return juce::SystemStats::getNumCpus();
    return CPU_COUNT(&set);
}

}  // namespace lr8::app
