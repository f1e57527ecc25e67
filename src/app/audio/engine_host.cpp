/*
 * Queues functions on JUCE's message thread and instantiates the host template the header declares
 * extern.
 */
#include "app/audio/engine_host.h"

#include <juce_events/juce_events.h>

namespace lr8::app {

void postToMessageThread(std::function<void()> function) { juce::MessageManager::callAsync(std::move(function)); }

template class BasicEngineHost<mix::AudioEngine>;

}  // namespace lr8::app
