#pragma once

#include <functional>

#include <juce_audio_devices/juce_audio_devices.h>

#include "gui/dirty_hooks.h"

namespace lr8::app {
class RuntimeHost;
}

namespace lr8::gui {

class FileActions;

// What every part of the page receives, filled once when the page is built.
// Panels reach the application object through core: take its model lock,
// call one operation, raise hooks->dirty, release the lock.
struct ViewContext {
    app::RuntimeHost* core = nullptr;
    DirtyHooks* hooks = nullptr;
    juce::AudioDeviceManager* devices = nullptr;
    // Message thread: the audio load (1.0 = a callback takes a whole block).
    std::function<double()> cpuLoad;
    // Message thread: the output peak since the last call; reading clears it.
    std::function<float()> takePeak;
    // Message thread: the last MIDI message with its running number, or empty.
    std::function<juce::String()> lastMidiText;
    // Message thread: where the musician's file actions are written, off the
    // window's thread; none while the page is built and in a panel tested alone.
    FileActions* fileActions = nullptr;
};

}  // namespace lr8::gui
