// The soak run: the program's audio side (null output device, engine host
// with its chain helpers, runtime host with the application object, timing
// monitor) with the sequencer playing all four slots and the drums, for a
// given number of seconds at real-time pace. timing.log is written as the
// program writes it; the run fails when any audio callback overran.
//
// Usage: lyrane8_soak [--block frames = 480] [seconds = 600] [folder = a new temporary folder]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/audio/audio_device_setup.h"
#include "app/audio/chain_helper.h"
#include "app/audio/engine_host.h"
#include "app/timing/timing_figures.h"
#include "app/timing/timing_monitor.h"
#include "gui/dirty_hooks.h"
#include "session/runtime_host.h"

namespace {

using lr8::app::Lyrane;

// Pitches per slot (bass, chords, lead, pad) for a busy but plain loop.
constexpr double kSlotRoots[Lyrane::kSlots] = {36, 60, 72, 48};
constexpr int kDrumBeat = 0;
constexpr double kSampleRate = 48000.0;
constexpr int kDefaultBlock = 480;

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

struct LogSummary {
    int overruns = 0;
    double worstCallbackMs = 0.0;
};

LogSummary summarise(const juce::File& log) {
    LogSummary summary;
    for (const juce::String& line : juce::StringArray::fromLines(log.loadFileAsString())) {
        summary.overruns += line.fromFirstOccurrenceOf("overruns ", false, false).getIntValue();
        const double callbackMs = line.fromFirstOccurrenceOf("callback max ", false, false).getDoubleValue();
        summary.worstCallbackMs = std::max(summary.worstCallbackMs, callbackMs);
    }
    return summary;
}

struct Options {
    int block = kDefaultBlock;
    int seconds = 600;
    const char* folder = nullptr;
};

Options readOptions(int argc, char** argv) {
    Options options;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--block" && i + 1 < argc) {
            options.block = std::max(1, std::atoi(argv[++i]));
        } else if (positional++ == 0) {
            options.seconds = std::max(1, std::atoi(argv[i]));
        } else {
            options.folder = argv[i];
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = readOptions(argc, argv);
    const juce::File folder = options.folder != nullptr
                                  ? juce::File::getCurrentWorkingDirectory().getChildFile(options.folder)
                                  : juce::File::createTempFile("lyrane8-soak");
    (void)folder.createDirectory();
    const juce::File log = folder.getChildFile("timing.log");
    log.deleteFile();

    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::AudioDeviceManager devices;
    lr8::app::NullAudioRequest request;
    request.chosen = true;
    request.sampleRate = kSampleRate;
    request.blockSize = options.block;
    lr8::app::openAudioDevice(devices, request);

    lr8::app::EngineHost engineHost;
    lr8::gui::DirtyHooks hooks;
    auto core = std::make_unique<lr8::app::RuntimeHost>(
        engineHost.currentEngine(), folder.getChildFile("s.json").getFullPathName().toStdString(), &hooks);
    lr8::app::TimingMonitor monitor(log, [&] { return lr8::app::takeTimingFigures(engineHost, core.get(), hooks); });
    {
        const std::lock_guard<lr8::app::ModelLock> model(core->app->lock);
        fillPatterns(*core->app);
    }
    monitor.start();
    core->start();
    devices.addAudioCallback(&engineHost);
    {
        const std::lock_guard<lr8::app::ModelLock> model(core->app->lock);
        core->app->startPlayback();
    }
    std::printf("soak: %d s, %d chain helpers on %d CPUs, null output at %.0f Hz in %d-frame blocks, log %s\n",
                options.seconds, engineHost.runningChainHelpers(), lr8::app::usableLogicalCpus(), kSampleRate,
                options.block, log.getFullPathName().toRawUTF8());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(options.seconds));

    {
        const std::lock_guard<lr8::app::ModelLock> model(core->app->lock);
        core->app->stopPlayback();
    }
    monitor.stop();
    devices.removeAudioCallback(&engineHost);
    devices.closeAudioDevice();
    core.reset();

    const juce::StringArray lines = juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
    const LogSummary summary = summarise(log);
    std::printf("soak: %d timing lines, %d overruns, worst callback %.2f ms of %.2f ms\n", lines.size(),
                summary.overruns, summary.worstCallbackMs, options.block / kSampleRate * 1000.0);
    for (int i = std::max(0, lines.size() - 3); i < lines.size(); ++i) std::printf("  %s\n", lines[i].toRawUTF8());
    return summary.overruns == 0 ? 0 : 1;
}
