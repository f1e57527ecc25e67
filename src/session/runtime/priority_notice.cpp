#include "session/runtime/priority_notice.h"

namespace lr8::app {

std::string PriorityNotice::take() {
    if (said_.load()) return {};
    const PrioritiesGot got = read_();
    if (!allPlacesStarted(got)) return {};
    std::string sentence = prioritiesSentence(grant_, got);
    // A place that falls short later (a device restarted and refused) is
    // still said, once.
    if (sentence.empty() || said_.exchange(true)) return {};
    return sentence;
}

}  // namespace lr8::app
