// The soak run: the program's audio side (null output device, engine host
// with its chain helpers, runtime host with the application object, timing
// monitor) with the sequencer playing all four slots and the drums, for a
// given number of seconds at real-time pace. timing.log is written as the
// program writes it.
//
// This machine stalls any thread now and then, so overruns are counted beside
// a control: after ten seconds of playing, the callback control
// (callback_control.cpp) starts with the soak's mean load of those seconds
// and runs as long as the soak then does. The run fails when the soak overran
// more often than the control in the same seconds.
//
// Usage: lyrane8_soak [--block frames = 480] [--device null|ordinary|alsa-null]
//                     [--control program | --no-control] [seconds = 600] [folder = a new temporary folder]
// Devices: "null" is the null output, whose thread starts real-time;
// "ordinary" the same device with its thread started as an ordinary thread,
// as JUCE's ALSA type starts a sound card's; "alsa-null" JUCE's ALSA type on
// an ALSA null PCM (from an ALSA configuration in the run's folder), which
// calls back as fast as it can instead of at real-time pace.

#include <algorithm>
#include <atomic>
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
#include "control_process.h"
#include "gui/dirty_hooks.h"
#include "session/runtime/priority_notice.h"
#include "session/runtime/realtime_grant.h"
#include "session/runtime/runtime_host.h"

namespace {

using lr8::app::Lyrane;

// Pitches per slot (bass, chords, lead, pad) for a busy but plain loop.
constexpr double kSlotRoots[Lyrane::kSlots] = {36, 60, 72, 48};
constexpr int kDrumBeat = 0;
constexpr double kSampleRate = 48000.0;
constexpr int kDefaultBlock = 480;
constexpr int kWarmUpSeconds = 10;
constexpr int kLoadSamplesPerSecond = 20;
constexpr const char* kControlName = "lyrane8_callback_control";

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
    int longHelperWaits = 0;
    double longestHelperWaitMs = 0.0;
    int lateHelperJobs = 0;
    int deviceStalls = 0;
    double longestDeviceStallMs = 0.0;
};

// The figures of the lines from the given one on.
LogSummary summarise(const juce::StringArray& lines, int from) {
    LogSummary summary;
    for (int i = std::max(0, from); i < lines.size(); ++i) {
        const juce::String& line = lines[i];
        summary.overruns += line.fromFirstOccurrenceOf("overruns ", false, false).getIntValue();
        const double callbackMs = line.fromFirstOccurrenceOf("callback max ", false, false).getDoubleValue();
        summary.worstCallbackMs = std::max(summary.worstCallbackMs, callbackMs);
        const juce::String waits = line.fromFirstOccurrenceOf("waits on helpers ", false, false);
        summary.longHelperWaits += waits.getIntValue();
        summary.longestHelperWaitMs = std::max(summary.longestHelperWaitMs,
                                               waits.fromFirstOccurrenceOf("longest ", false, false).getDoubleValue());
        summary.lateHelperJobs += line.fromFirstOccurrenceOf("helper jobs left late ", false, false).getIntValue();
        const juce::String stalls = line.fromFirstOccurrenceOf("device stalls ", false, false);
        summary.deviceStalls += stalls.getIntValue();
        summary.longestDeviceStallMs = std::max(
            summary.longestDeviceStallMs, stalls.fromFirstOccurrenceOf("longest ", false, false).getDoubleValue());
    }
    return summary;
}

juce::StringArray linesOf(const juce::File& log) {
    return juce::StringArray::fromLines(log.loadFileAsString().trimEnd());
}

enum class Device { Null, Ordinary, AlsaNull };

struct Options {
    int block = kDefaultBlock;
    int seconds = 600;
    const char* folder = nullptr;
    Device device = Device::Null;
    juce::File control;
};

// The ALSA configuration of the system with a null PCM as the default
// device, for this process only.
void chooseAlsaNullPcm(const juce::File& folder) {
    const juce::File config = folder.getChildFile("alsa-null.conf");
    (void)config.replaceWithText("</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n");
    setenv("ALSA_CONFIG_PATH", config.getFullPathName().toRawUTF8(), 1);
}

void openDevice(juce::AudioDeviceManager& devices, const Options& options, const juce::File& folder) {
    lr8::app::NullAudioRequest request;
    request.sampleRate = kSampleRate;
    request.blockSize = options.block;
    request.chosen = options.device != Device::AlsaNull;
    request.ordinaryThread = options.device == Device::Ordinary;
    if (options.device == Device::AlsaNull) chooseAlsaNullPcm(folder);
    lr8::app::openAudioDevice(devices, request);
    if (options.device == Device::AlsaNull) {
        juce::AudioDeviceManager::AudioDeviceSetup setup = devices.getAudioDeviceSetup();
        setup.sampleRate = kSampleRate;
        setup.bufferSize = options.block;
        (void)devices.setAudioDeviceSetup(setup, true);
    }
}

// The mean load over the warm-up, sampled from the host's smoothed load.
double meanLoadOver(int seconds, const lr8::app::EngineHost& host) {
    double sum = 0.0;
    const int samples = seconds * kLoadSamplesPerSecond;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kLoadSamplesPerSecond));
        sum += host.load.load();
    }
    return sum / samples;
}

Options readOptions(int argc, char** argv) {
    Options options;
    options.control = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile(kControlName);
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--block" && i + 1 < argc) {
            options.block = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--device" && i + 1 < argc) {
            const std::string device = argv[++i];
            options.device = device == "ordinary"    ? Device::Ordinary
                             : device == "alsa-null" ? Device::AlsaNull
                                                     : Device::Null;
        } else if (argument == "--control" && i + 1 < argc) {
            options.control = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        } else if (argument == "--no-control") {
            options.control = juce::File();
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
    // Asked once, before any thread is raised, as the program does.
    const lr8::app::RealtimeGrant grant = lr8::app::probeRealtimeGrant();
    const Options options = readOptions(argc, argv);
    const juce::File folder = options.folder != nullptr
                                  ? juce::File::getCurrentWorkingDirectory().getChildFile(options.folder)
                                  : juce::File::createTempFile("lyrane8-soak");
    (void)folder.createDirectory();
    const juce::File log = folder.getChildFile("timing.log");
    log.deleteFile();

    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::AudioDeviceManager devices;
    openDevice(devices, options, folder);
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    if (device == nullptr) {
        std::printf("soak: no audio device opened\n");
        return 2;
    }

    lr8::app::EngineHost engineHost(lr8::app::postToMessageThread, grant);
    lr8::gui::DirtyHooks hooks;
    auto core = std::make_unique<lr8::app::RuntimeHost>(
        engineHost.currentEngine(), folder.getChildFile("s.json").getFullPathName().toStdString(), &hooks, grant);
    lr8::app::PriorityNotice notice(grant, [&] {
        lr8::app::PrioritiesGot got;
        engineHost.fillPrioritiesGot(got);
        core->fillPrioritiesGot(got);
        return got;
    });
    lr8::app::TimingMonitor monitor(
        log, [&] { return lr8::app::takeTimingFigures(engineHost, core.get(), hooks); }, [&] { return notice.take(); });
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
    std::printf(
        "soak: %d s after %d s of warm-up, %d chain helpers on %d CPUs, %s (%s) at %.0f Hz in %d-frame "
        "blocks, log %s\n",
        options.seconds, kWarmUpSeconds, engineHost.runningChainHelpers(), lr8::app::usableLogicalCpus(),
        device->getName().toRawUTF8(), device->getTypeName().toRawUTF8(), device->getCurrentSampleRate(),
        device->getCurrentBufferSizeSamples(), log.getFullPathName().toRawUTF8());
    std::fflush(stdout);
    const double warmUpLoad = meanLoadOver(kWarmUpSeconds, engineHost);
    const int firstCountedLine = linesOf(log).size();
    lr8::soak::ControlProcess control;
    const bool controlled = options.control.existsAsFile() &&
                            control.start(options.control, folder.getChildFile("control.txt"),
                                          {"--block", std::to_string(options.block), "--load",
                                           juce::String(warmUpLoad, 3).toStdString(), std::to_string(options.seconds)});
    std::printf("soak: mean load %.1f %% over the warm-up; %s\n", warmUpLoad * 100.0,
                controlled ? "the control runs beside with that load" : "no control");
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

    const juce::StringArray lines = linesOf(log);
    const LogSummary warmUp = summarise(juce::StringArray(lines.begin(), firstCountedLine), 0);
    const LogSummary summary = summarise(lines, firstCountedLine);
    for (int i = std::max(0, lines.size() - 3); i < lines.size(); ++i) std::printf("  %s\n", lines[i].toRawUTF8());
    std::printf(
        "soak: warm-up %d overruns; then %d timing lines, %d overruns, worst callback %.2f ms of %.2f ms, "
        "%d waits on helpers over 1 ms (longest %.2f ms), %d helper jobs left late (a branch silent), "
        "%d device stalls (longest %.1f ms)\n",
        warmUp.overruns, lines.size() - firstCountedLine, summary.overruns, summary.worstCallbackMs,
        options.block / kSampleRate * 1000.0, summary.longHelperWaits, summary.longestHelperWaitMs,
        summary.lateHelperJobs, summary.deviceStalls, summary.longestDeviceStallMs);
    if (!controlled) return summary.overruns == 0 ? 0 : 1;
    const juce::String controlLine = control.finish().trim();
    std::printf("%s\n", controlLine.toRawUTF8());
    const int controlOverruns = controlLine.fromFirstOccurrenceOf("control: ", false, false).getIntValue();
    std::printf("soak: %d overruns against the control's %d\n", summary.overruns, controlOverruns);
    return summary.overruns <= controlOverruns ? 0 : 1;
}
