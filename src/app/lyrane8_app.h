#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/audio/engine_host.h"
#include "app/audio/output_watch.h"
#include "app/midi/midi_injection.h"
#include "app/quit_signals.h"
#include "app/single_instance.h"
#include "app/timing/timing_monitor.h"
#include "app/window/main_window.h"
#include "gui/dirty_hooks.h"
#include "gui/project/keeping/quit_steps.h"
#include "session/runtime/hand_over_thread.h"
#include "session/runtime/priority_notice.h"
#include "session/runtime/quit_budget.h"
#include "session/runtime/realtime_grant.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {
class BoxOwner;
class LyraneView;
class WaitingXEventsWatch;
}  // namespace lr8::gui

namespace lr8::app {

// The program: opens the audio device, chooses the storage file, builds the
// runtime host with the application object, starts the timing monitor,
// connects the audio callback and every MIDI input and shows the window;
// shutdown takes it all down again in the reverse order, the final save of
// the session last.
// Everything here runs on the message thread.
class Lyrane8App : public juce::JUCEApplication {
public:
    static constexpr int kMidiRescanMs = 2000;

    Lyrane8App();
    ~Lyrane8App() override;

    const juce::String getApplicationName() override { return "Lyrane8"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    // The rule of one copy per user is the program's own (SingleInstance):
    // JUCE's lock is machine-wide and its hand-over does nothing here.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    // Closing the window, or another quit the desktop asks for: the page
    // first makes sure the work is written, and asks when it could not be.
    void systemRequestedQuit() override;

    // Starts the scripted GUI self-test on the main view, writing into the
    // folder; the program's entry point fills it in, since the self-test sits
    // above this layer.
    std::function<void(gui::LyraneView& view, const juce::File& folder)> startSelfTest;

private:
    // A timer that calls one function.
    struct Every : juce::Timer {
        std::function<void()> function;
        void timerCallback() override {
            if (function) function();
        }
    };

    // Brings the subscribed MIDI inputs in line with the devices present.
    void refreshMidiInputs();
    // Takes the lock of one copy per user in every place that can hold it,
    // the storage file's folder among them. When another copy holds one, it
    // is asked to come to the front: one that is quitting goes within its
    // quit's bound, and this copy then takes its place (or asks the start
    // that took it first to the front, as any later start). False when it came
    // to the front (status 0) or did not answer in time (status 1), each
    // said in one line. When no place can hold it, a line says so and the
    // program runs.
    bool claimTheOnlyCopy(const juce::File& storageFile);
    // Whether later starts' requests are taken (the window comes to the
    // front) or wait until this copy has gone (it quits).
    void setListening(bool listening);
    // A quit signal: the page's one quit, without a question; the final
    // writes run, and what they could not write is said on standard error at
    // the end.
    void quitOnSignal(int signal);
    // With --note-probe, at the end: the probe's stamps handed to a thread
    // of their own that writes them; none without.
    std::unique_ptr<HandOverThread> writeNoteProbe() const;
    // Waits for the probe's write until `until`, and says on standard error
    // when it was not written.
    void sayNoteProbeNotWritten(HandOverThread& writer, SessionSaver::Clock::time_point until) const;
    // The probe's temporary, where a write that did not end left it.
    void removeNoteProbeTemporary() const;
    // At the very end: one line on standard error for each place the work
    // could not be written to.
    void sayWhatWasNotKept() const;

    // The lock in each place, held from the start to the end, after the
    // final save.
    std::vector<std::unique_ptr<SingleInstance>> instances;
    juce::AudioDeviceManager deviceManager;
    std::set<juce::String> enabledMidiInputs;
    // JUCE 7 has no device-list notification for MIDI; the re-scan covers
    // devices coming and going.
    Every midiRescan;
    juce::File timingLog;
    juce::File noteProbeFile;  // none unless --note-probe names one
    // What the system grants of real-time scheduling, asked once before any
    // thread of the program is raised; every place that raises one reads it.
    const RealtimeGrant realtimeGrant = probeRealtimeGrant();
    std::unique_ptr<PriorityNotice> priorityNotice;
    std::unique_ptr<TimingMonitor> monitor;
    EngineHost engineHost{postToMessageThread, realtimeGrant};
    gui::DirtyHooks dirtyHooks;
    std::unique_ptr<RuntimeHost> core;
    std::unique_ptr<MainWindow> mainWindow;
    gui::LyraneView* page = nullptr;  // in mainWindow, while it is there
    // The null output stands in for a sound card that did not open.
    bool nullOutputStandsIn = false;
    std::unique_ptr<OutputWatch> outputWatch;
    int quitSignal = 0;  // the signal that ended the program, if one did
    // The one quit's steps, handed to the page, which runs the quit while it is there.
    gui::QuitSteps quitSteps;
    // Takes the window's input events that the X library read ahead.
    std::unique_ptr<gui::WaitingXEventsWatch> waitingXEvents;
    // Makes every box and chooser the main window's for the window manager.
    std::unique_ptr<gui::BoxOwner> boxOwner;
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<MidiInjection> midiInjection;
};

}  // namespace lr8::app
