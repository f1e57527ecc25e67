// The audio side through project opens and MIDI imports: the program's audio
// path (null output device, engine host with its chain helpers, runtime host
// with the application object) runs with the sequencer stopped while this
// thread, standing in for the message thread, opens two large projects in
// turn and then imports a MIDI file, each as the File menu does it on the
// model (load, then the snapshot the unsaved-changes check takes).
//
// For each action the callback's longest time and its overruns are taken over
// the action and the settle time after it, and over a quiet window of the
// same length just before it, with what the slowest callback did besides
// computing (from the thread's own resource counts around each callback: a
// voluntary context switch is a wait, an involuntary one a preemption, a page
// fault memory first touched) and the callback's longest wait on chain
// helpers. The callback control (callback_control.cpp), started beside with
// the warm-up's mean load, gives its own longest block and overruns over the
// same moments. This machine stalls threads now and then: what the control
// suffers too is the host's. Measured, never asserted.
//
// Usage: lyrane8_open_soak [--block frames = 480] [--opens n = 20] [--imports n = 20]
//                          [--settle-ms ms = 1000] [--control program | --no-control] [folder]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/audio/audio_device_setup.h"
#include "app/audio/engine_host.h"
#include "control_process.h"
#include "files/midi/midi_export_result.h"
#include "files/style/style_list.h"
#include "gui/dirty_hooks.h"
#include "model/pattern.h"
#include "session/lyrane.h"
#include "session/runtime/realtime_grant.h"
#include "session/runtime/runtime_host.h"

namespace {

using lr8::app::Lyrane;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 48000.0;
constexpr int kWarmUpSeconds = 5;
constexpr int kLoadSamplesPerSecond = 20;
constexpr const char* kControlName = "lyrane8_callback_control";
constexpr int kNoteBound = static_cast<int>(lr8::model::kPatternNoteLimit);

struct Options {
    int block = 480;
    int opens = 20;
    int imports = 20;
    int settleMs = 1000;
    const char* folder = nullptr;
    juce::File control;
};

Options readOptions(int argc, char** argv) {
    Options options;
    options.control = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile(kControlName);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool valued = i + 1 < argc;
        if (argument == "--block" && valued) {
            options.block = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--opens" && valued) {
            options.opens = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--imports" && valued) {
            options.imports = std::max(0, std::atoi(argv[++i]));
        } else if (argument == "--settle-ms" && valued) {
            options.settleMs = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--control" && valued) {
            options.control = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        } else if (argument == "--no-control") {
            options.control = juce::File();
        } else {
            options.folder = argv[i];
        }
    }
    return options;
}

std::int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Every slot's sixteen ORIGINAL patterns full of notes (the note bound on the
// first slot, a busy line on the others), a style's sounds and its beat.
std::string makeProject(Lyrane& app, int style, int variant) {
    const std::lock_guard<lr8::app::ModelLock> lock(app.lock);
    (void)app.applyStyle(lr8::files::factoryStyles()[static_cast<std::size_t>(style)]);
    for (int slot = 0; slot < Lyrane::kSlots; ++slot) {
        for (int position = 0; position < Lyrane::kPositions; ++position) {
            lr8::model::Pattern& pattern = *app.slots[slot].original[position];
            pattern.part.usesNotes = true;
            pattern.part.notes.clear();
            const int count = slot == 0 ? kNoteBound : 64;
            for (int k = 0; k < count; ++k) {
                const double start = (k % 64) * 0.25;
                const double pitch = 40.0 + 12 * slot + (k * (5 + variant)) % 24;
                pattern.part.notes.push_back(std::make_shared<lr8::model::Note>(
                    lr8::model::Note{start, 0.25, pitch, 0.3 + 0.07 * ((k + position) % 10)}));
            }
            pattern.divViewCache.reset();
        }
    }
    app.workOnCaptured();
    return app.projectText();
}

double meanLoadOver(int seconds, const lr8::app::EngineHost& host) {
    double sum = 0.0;
    const int samples = seconds * kLoadSamplesPerSecond;
    for (int i = 0; i < samples; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / kLoadSamplesPerSecond));
        sum += host.load.load();
    }
    return sum / samples;
}

struct Figures {
    double maxMs = 0.0;
    int overruns = 0;
};

// What the slowest callback of a window did besides computing, and the
// window's page faults on the callback's thread.
struct ThreadCounts {
    long slowestWaits = 0, slowestPreempted = 0, slowestFaults = 0, faults = 0;
    // The callback's longest wait for chain helpers (ms) and the jobs it left late.
    double helperWaitMs = 0.0;
    int lateJobs = 0;
};

// Wraps the engine host's callback with the thread's resource counts (two
// system calls a block, no allocation): a stand-in for the device's view.
class ProbedCallback : public juce::AudioIODeviceCallback {
public:
    explicit ProbedCallback(juce::AudioIODeviceCallback& inner) : inner_(inner) {}

    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int frames,
                                          const juce::AudioIODeviceCallbackContext& context) override {
        rusage before{}, after{};
        thread_.store(static_cast<long>(gettid()));
        getrusage(RUSAGE_THREAD, &before);
        const auto start = Clock::now();
        inner_.audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, frames, context);
        const std::int64_t took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        getrusage(RUSAGE_THREAD, &after);
        const long faults = after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt;
        faults_.fetch_add(faults);
        if (took > slowest_.load()) {
            slowest_.store(took);
            slowestWaits_.store(after.ru_nvcsw - before.ru_nvcsw);
            slowestPreempted_.store(after.ru_nivcsw - before.ru_nivcsw);
            slowestFaults_.store(faults);
        }
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override { inner_.audioDeviceAboutToStart(device); }
    void audioDeviceStopped() override { inner_.audioDeviceStopped(); }

    // The callback thread's id, for a profiler's records.
    long thread() const { return thread_.load(); }

    ThreadCounts take() {
        slowest_.store(0);
        return {slowestWaits_.exchange(0), slowestPreempted_.exchange(0), slowestFaults_.exchange(0),
                faults_.exchange(0)};
    }

private:
    juce::AudioIODeviceCallback& inner_;
    std::atomic<std::int64_t> slowest_{0};
    std::atomic<long> slowestWaits_{0}, slowestPreempted_{0}, slowestFaults_{0}, faults_{0};
    std::atomic<long> thread_{0};
};

// One action's window and the quiet window before it.
struct Action {
    std::string kind;
    double actionMs = 0.0;  // the model's own time on this thread
    std::int64_t quietFrom = 0, from = 0, to = 0;
    Figures quiet, during, controlQuiet, controlDuring;
    ThreadCounts quietCounts, duringCounts;
};

Figures takeCallbackFigures(lr8::app::EngineHost& host) {
    return {host.maxCallbackMs.exchange(0.0), host.overruns.exchange(0)};
}

// The control's windows of a tenth of a second: start, longest block, overruns.
struct ControlWindow {
    std::int64_t start = 0;
    std::int64_t worst = 0;
    int overruns = 0;
};

std::vector<ControlWindow> readControlWindows(const juce::String& output) {
    std::vector<ControlWindow> windows;
    for (const juce::String& line : juce::StringArray::fromLines(output)) {
        if (!line.startsWith("window ")) continue;
        const juce::StringArray parts = juce::StringArray::fromTokens(line, " ", "");
        if (parts.size() == 4)
            windows.push_back({parts[1].getLargeIntValue(), parts[2].getLargeIntValue(), parts[3].getIntValue()});
    }
    return windows;
}

Figures controlOver(const std::vector<ControlWindow>& windows, std::int64_t from, std::int64_t to) {
    constexpr std::int64_t kWindow = 100000000;
    Figures figures;
    for (const ControlWindow& window : windows) {
        if (window.start + kWindow <= from || window.start >= to) continue;
        figures.maxMs = std::max(figures.maxMs, window.worst / 1e6);
        figures.overruns += window.overruns;
    }
    return figures;
}

ThreadCounts takeCounts(lr8::app::EngineHost& host, ProbedCallback& probe) {
    ThreadCounts counts = probe.take();
    const lr8::mix::RenderPool::Waits waits = host.takeHelperWaits();
    counts.helperWaitMs = waits.longestNanoseconds / 1e6;
    counts.lateJobs = waits.lateOnes;
    return counts;
}

void runAction(Action& action, lr8::app::EngineHost& host, ProbedCallback& probe, int settleMs,
               const std::function<void()>& work) {
    action.quietFrom = monotonicNanoseconds();
    (void)takeCallbackFigures(host);
    (void)takeCounts(host, probe);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    action.quiet = takeCallbackFigures(host);
    action.quietCounts = takeCounts(host, probe);
    action.from = monotonicNanoseconds();
    const auto start = Clock::now();
    work();
    action.actionMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    action.during = takeCallbackFigures(host);
    action.duringCounts = takeCounts(host, probe);
    action.to = monotonicNanoseconds();
}

void printSummary(const char* kind, const std::vector<Action>& actions, double blockMs) {
    Figures quiet, during, controlQuiet, controlDuring;
    int count = 0;
    for (const Action& action : actions) {
        if (action.kind != kind) continue;
        ++count;
        quiet.maxMs = std::max(quiet.maxMs, action.quiet.maxMs);
        quiet.overruns += action.quiet.overruns;
        during.maxMs = std::max(during.maxMs, action.during.maxMs);
        during.overruns += action.during.overruns;
        controlQuiet.maxMs = std::max(controlQuiet.maxMs, action.controlQuiet.maxMs);
        controlQuiet.overruns += action.controlQuiet.overruns;
        controlDuring.maxMs = std::max(controlDuring.maxMs, action.controlDuring.maxMs);
        controlDuring.overruns += action.controlDuring.overruns;
    }
    if (count == 0) return;
    std::printf(
        "open-soak: %d %ss in %.2f ms blocks: callback max %.2f ms, %d overruns (quiet before: %.2f ms, %d); "
        "control max %.2f ms, %d overruns (quiet before: %.2f ms, %d)\n",
        count, kind, blockMs, during.maxMs, during.overruns, quiet.maxMs, quiet.overruns, controlDuring.maxMs,
        controlDuring.overruns, controlQuiet.maxMs, controlQuiet.overruns);
}

}  // namespace

int main(int argc, char** argv) {
    const lr8::app::RealtimeGrant grant = lr8::app::probeRealtimeGrant();
    const Options options = readOptions(argc, argv);
    const juce::File folder = options.folder != nullptr
                                  ? juce::File::getCurrentWorkingDirectory().getChildFile(options.folder)
                                  : juce::File::createTempFile("lyrane8-open-soak");
    (void)folder.createDirectory();

    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::AudioDeviceManager devices;
    lr8::app::NullAudioRequest request;
    request.chosen = true;
    request.sampleRate = kSampleRate;
    request.blockSize = options.block;
    lr8::app::openAudioDevice(devices, request);
    juce::AudioIODevice* device = devices.getCurrentAudioDevice();
    if (device == nullptr) {
        std::printf("open-soak: no audio device opened\n");
        return 2;
    }

    lr8::app::EngineHost engineHost(lr8::app::postToMessageThread, grant);
    lr8::gui::DirtyHooks hooks;
    auto core = std::make_unique<lr8::app::RuntimeHost>(
        engineHost.currentEngine(), folder.getChildFile("s.json").getFullPathName().toStdString(), &hooks, grant);
    Lyrane& app = *core->app;
    // Two projects of different sounds, and a MIDI file of the first.
    const std::string projects[2] = {makeProject(app, 0, 0), makeProject(app, 1, 2)};
    (void)app.loadProjectText(projects[0]);
    lr8::files::MidiExportResult exported;
    const std::string midi = app.renderMidiExport(&exported);
    core->start();
    ProbedCallback probe(engineHost);
    devices.addAudioCallback(&probe);
    const double blockMs = options.block / kSampleRate * 1000.0;
    std::printf(
        "open-soak: %d opens of %zu and %zu bytes, %d imports of %zu bytes, %d chain helpers, %d-frame "
        "blocks (%.2f ms), sequencer stopped\n",
        options.opens, projects[0].size(), projects[1].size(), options.imports, midi.size(),
        engineHost.runningChainHelpers(), options.block, blockMs);
    std::fflush(stdout);

    const double warmUpLoad = meanLoadOver(kWarmUpSeconds, engineHost);
    const int seconds =
        static_cast<int>(std::ceil((options.opens + options.imports) * 2.0 * (options.settleMs + 400) / 1000.0)) + 10;
    lr8::soak::ControlProcess control;
    const bool controlled = options.control.existsAsFile() &&
                            control.start(options.control, folder.getChildFile("control.txt"),
                                          {"--block", std::to_string(options.block), "--load",
                                           std::to_string(warmUpLoad), "--windows", std::to_string(seconds)});
    std::printf("open-soak: mean load %.1f %%; %s\n", warmUpLoad * 100.0,
                controlled ? "the control runs beside with that load" : "no control");
    std::fflush(stdout);
    // The control calibrates before its first block.
    std::this_thread::sleep_for(std::chrono::seconds(1));

    std::vector<Action> actions;
    for (int i = 0; i < options.opens; ++i) {
        Action& action = actions.emplace_back();
        action.kind = "open";
        runAction(action, engineHost, probe, options.settleMs, [&] {
            (void)app.loadProjectText(projects[(i + 1) % 2]);
            const std::lock_guard<lr8::app::ModelLock> lock(app.lock);
            (void)app.projectText();
        });
    }
    for (int i = 0; i < options.imports; ++i) {
        Action& action = actions.emplace_back();
        action.kind = "import";
        runAction(action, engineHost, probe, options.settleMs, [&] {
            (void)app.importMidiFile(midi);
            const std::lock_guard<lr8::app::ModelLock> lock(app.lock);
            (void)app.projectText();
        });
    }

    devices.removeAudioCallback(&probe);
    devices.closeAudioDevice();
    core.reset();

    std::vector<ControlWindow> windows;
    if (controlled) {
        const juce::String output = control.finish();
        windows = readControlWindows(output);
        for (const juce::String& line : juce::StringArray::fromLines(output))
            if (line.startsWith("control: ")) std::printf("%s\n", line.toRawUTF8());
    }
    std::printf(
        "  #  action  model ms | callback max ms (overruns): quiet, action | control: quiet, action"
        " | slowest callback of the action: waits, preempted, page faults; faults in the action;"
        " longest wait on helpers ms, late jobs\n");
    for (std::size_t i = 0; i < actions.size(); ++i) {
        Action& action = actions[i];
        action.controlQuiet = controlOver(windows, action.quietFrom, action.from);
        action.controlDuring = controlOver(windows, action.from, action.to);
        const ThreadCounts& counts = action.duringCounts;
        std::printf(
            "%3zu  %-6s %8.1f | %6.2f (%d)  %6.2f (%d) | %6.2f (%d)  %6.2f (%d) | %ld %ld %ld; %ld (quiet %ld);"
            " %.2f, %d\n",
            i + 1, action.kind.c_str(), action.actionMs, action.quiet.maxMs, action.quiet.overruns, action.during.maxMs,
            action.during.overruns, action.controlQuiet.maxMs, action.controlQuiet.overruns, action.controlDuring.maxMs,
            action.controlDuring.overruns, counts.slowestWaits, counts.slowestPreempted, counts.slowestFaults,
            counts.faults, action.quietCounts.faults, counts.helperWaitMs, counts.lateJobs);
    }
    std::printf("open-soak: the callback ran on thread %ld\n", probe.thread());
    printSummary("open", actions, blockMs);
    printSummary("import", actions, blockMs);
    return 0;
}
