// The soak run: the program's audio side (null output device, engine host
// with its chain helpers, runtime host with the application object, timing
// monitor) with the sequencer playing all four slots and the drums, for a
// given number of seconds at real-time pace. timing.log is written as the
// program writes it; the run fails when any audio callback overran.
//
// Usage: lyrane8_soak [seconds = 600] [folder = a new temporary folder]

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/audio_device_setup.h"
#include "app/engine_host.h"
#include "app/timing_figures.h"
#include "app/timing_monitor.h"
#include "gui/dirty_hooks.h"
#include "session/runtime_host.h"

namespace {

using lr8::app::Lyrane;

// Pitches per slot (bass, chords, lead, pad) for a busy but plain loop.
constexpr double kSlotRoots[Lyrane::kSlots] = {36, 60, 72, 48};
constexpr int kDrumBeat = 0;

// Sixteenth notes on every slot's first pattern, each slot its own rhythm
// and a chord on the chord slot, and the first built-in drum beat.
void fillPatterns(Lyrane& app) {
    for (int slot = 0; slot < Lyrane::kSlots; ++slot) {
        lr8::model::PatternPart& part = app.slots[slot].original[0]->part;
        part.usesNotes = true;
        part.notes.clear();
        for (int step = slot % 2; step < lr8::model::kStepCount; step += 1 + slot % 2) {
            const double pitch = kSlotRoots[slot] + (step * 7) % 12;
            part.notes.push_back(std::make_shared<lr8::model::Note>(lr8::model::Note{double(step), 1, pitch, 0.8}));
            if (slot == 1) {
                for (double third : {4.0, 7.0})
                    part.notes.push_back(
                        std::make_shared<lr8::model::Note>(lr8::model::Note{double(step), 1, pitch + third, 0.7}));
            }
        }
        app.slots[slot].original[0]->divViewCache.reset();
    }
    app.applyDrumBeat(kDrumBeat);
}

int overrunsIn(const juce::File& log) {
    int total = 0;
    for (const juce::String& line : juce::StringArray::fromLines(log.loadFileAsString()))
        total += line.fromFirstOccurrenceOf("overruns ", false, false).getIntValue();
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const juce::File folder = argc > 2 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[2])
                                       : juce::File::createTempFile("lyrane8-soak");
    (void)folder.createDirectory();
    const juce::File log = folder.getChildFile("timing.log");
    log.deleteFile();

    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::AudioDeviceManager devices;
    lr8::app::NullAudioRequest request;
    request.chosen = true;
    request.sampleRate = 48000.0;
    request.blockSize = 480;
    lr8::app::openAudioDevice(devices, request);

    lr8::app::EngineHost engineHost;
    lr8::gui::DirtyHooks hooks;
    auto core = std::make_unique<lr8::app::RuntimeHost>(
        engineHost.currentEngine(), folder.getChildFile("s.json").getFullPathName().toStdString(), &hooks);
    lr8::app::TimingMonitor monitor(log, [&] { return lr8::app::takeTimingFigures(engineHost, core.get(), hooks); });
    {
        const std::lock_guard<std::recursive_mutex> model(core->app->lock);
        fillPatterns(*core->app);
    }
    monitor.start();
    core->start();
    devices.addAudioCallback(&engineHost);
    {
        const std::lock_guard<std::recursive_mutex> model(core->app->lock);
        core->app->startPlayback();
    }
    std::printf("soak: %d s, %d chain helpers, null output at 48000 Hz in 480-frame blocks, log %s\n", seconds,
                engineHost.runningChainHelpers(), log.getFullPathName().toRawUTF8());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));

    {
        const std::lock_guard<std::recursive_mutex> model(core->app->lock);
        core->app->stopPlayback();
    }
    monitor.stop();
    devices.removeAudioCallback(&engineHost);
    devices.closeAudioDevice();
    core.reset();

    const juce::StringArray lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
    const int overruns = overrunsIn(log);
    std::printf("soak: %d timing lines, %d overruns\n", lines.size(), overruns);
    for (int i = std::max(0, lines.size() - 3); i < lines.size(); ++i) std::printf("  %s\n", lines[i].toRawUTF8());
    return overruns == 0 ? 0 : 1;
}
