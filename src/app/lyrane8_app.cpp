#include "app/lyrane8_app.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/audio/audio_device_setup.h"
#include "app/midi/midi_input_scan.h"
#include "app/quit_deadline.h"
#include "app/storage_choice.h"
#include "app/timing/timing_figures.h"
#include "app/window/window_front.h"
#include "gui/kit/box_owner.h"
#include "gui/kit/transient_windows.h"
#include "gui/page/lyrane_view.h"
#include "gui/page/x_waiting_events.h"
#include "gui/project/file_writes.h"
#include "gui/project/keeping/keeping_notices.h"
#include "model/storage/temporary_path.h"
#include "session/runtime/standard_error.h"
#include "synths/slot/note_stage_probe.h"

namespace lr8::app {

namespace {
constexpr const char* kTimingLogName = "timing.log";
constexpr const char* kInjectMidiOption = "--inject-midi";
// Stamps each live note's way from the key to the sound into the named file
// at quit (tools/key_presses reads it).
constexpr const char* kNoteProbeOption = "--note-probe";
constexpr const char* kSelftestOption = "--selftest";
}  // namespace

Lyrane8App::Lyrane8App() = default;

Lyrane8App::~Lyrane8App() = default;

void Lyrane8App::initialise(const juce::String& commandLine) {
    const juce::StringArray arguments = splitCommandLine(commandLine);
    const juce::File working = juce::File::getCurrentWorkingDirectory();
    const int selftestAt = arguments.indexOf(kSelftestOption);
    if (selftestAt >= 0) {
        const juce::File scratch = enterSelfTestFolder();
        if (scratch != juce::File()) std::cout << "INFO  scratch folder: " << scratch.getFullPathName() << std::endl;
    }
    const StorageChoice storage = chooseStorageFile(arguments, systemStorageFolders());
    if (!severalInstancesAllowed(commandLine) && !claimTheOnlyCopy(storage.file)) {
        // Status 0: what the user asked for, Lyrane 8 in front, happens.
        quit();
        return;
    }
    // A later start's request, even one made while this copy still starts,
    // waits in the pipe until the message loop runs, when the window is up.
    for (const std::unique_ptr<SingleInstance>& place : instances)
        place->listen([this] {
            if (mainWindow) bringToFront(*mainWindow);
        });
    const int probeAt = arguments.indexOf(kNoteProbeOption);
    if (probeAt >= 0 && probeAt + 1 < arguments.size()) {
        noteProbeFile = working.getChildFile(arguments[probeAt + 1].unquoted());
        synths::NoteStageProbe::global().enable();
        // What a run killed as it wrote the probe left: no probe, nor a part of one.
        removeNoteProbeTemporary();
    }
    // The one quit's steps, the page's and a quit's without it.
    quitSteps = {[this] { setListening(false); }, [this] { setListening(true); }, [this] { quit(); }};
    quitSignals = std::make_unique<QuitSignals>([this](int signal) { quitOnSignal(signal); });

    nullOutputStandsIn = openAudioDevice(deviceManager, readNullAudioRequest(arguments, working));
    // The engine the runtime host binds and the restore fills is the one the
    // device plays, and so the one its warm-up renders.
    if (juce::AudioIODevice* device = deviceManager.getCurrentAudioDevice())
        engineHost.matchDeviceRate(device->getCurrentSampleRate());

    prepareStorage(storage);
    if (storage.storageIgnored)
        std::cout << "INFO  --storage ignored: the self-test keeps its own storage file "
                  << storage.file.getFullPathName() << std::endl;

    // The quit's last guard names the writes of the work it finds under way.
    core = std::make_unique<RuntimeHost>(engineHost.currentEngine(), storage.file.getFullPathName().toStdString(),
                                         &dirtyHooks, realtimeGrant,
                                         WriteNotes{quit_deadline::writeBegins, quit_deadline::writeEnded});
    // The store reads what it can without a word; the page says what it set
    // aside, in the start's one box. A folder at the storage path holds no
    // session to set aside: the first save that fails there says so. A file
    // that read whole but is older than the copy taken is part of that taking.
    const auto& trouble = core->storage->loadTrouble();
    const bool olderSetAside = trouble && trouble->older;
    if (trouble && !olderSetAside && !trouble->keptAs.empty())
        dirtyHooks.keeping.fileSetAside(core->storagePath, trouble->reason, trouble->keptAs);
    if (const auto& taken = core->storage->temporaryTaken())
        dirtyHooks.keeping.temporaryTaken(taken->from, taken->keptAs, taken->trouble,
                                          olderSetAside ? trouble->keptAs : std::string());
    for (const auto& copy : core->storage->copiesSetAside())
        if (!copy.keptAs.empty()) dirtyHooks.keeping.fileSetAside(copy.from, copy.reason, copy.keptAs);
    // The process's last guard follows the quit's bound.
    core->quitBoundRuns = [](bool runs) { runs ? quit_deadline::arm() : quit_deadline::disarm(); };
    engineHost.onEngine = [this](std::shared_ptr<mix::AudioEngine> engine) {
        if (core) core->replaceEngine(std::move(engine));
    };
    {
        const std::lock_guard<ModelLock> model(core->app->lock);
        core->app->notifyChanged();
    }

    timingLog = storage.file.getSiblingFile(kTimingLogName);
    timingLog.deleteFile();
    priorityNotice = std::make_unique<PriorityNotice>(realtimeGrant, [this] {
        PrioritiesGot got;
        engineHost.fillPrioritiesGot(got);
        core->fillPrioritiesGot(got);
        return got;
    });
    monitor = std::make_unique<TimingMonitor>(
        timingLog, [this] { return takeTimingFigures(engineHost, core.get(), dirtyHooks); },
        [this] { return priorityNotice->take(); });
    monitor->start();

    engineHost.onMidi = [this](const std::uint8_t* bytes, int count) {
        const std::lock_guard<ModelLock> model(core->app->lock);
        core->app->handleMidiMessage(bytes, count);
    };

    // The view restores the last work as it is built. That load holds the
    // model lock for a while (sounds into the engine, the session captured
    // for storage), so it runs before the sequencer's clock, the device's
    // callbacks and the MIDI inputs start: no other thread takes the model
    // lock yet, none waits for it, and the first callbacks render the
    // restored sounds from a warmed-up engine (the engine host renders its
    // first quanta before the device calls back).
    core->prepare();
    auto view = std::make_unique<gui::LyraneView>(
        core.get(), &dirtyHooks, &deviceManager, [this] { return engineHost.load.load(); },
        [this] { return engineHost.takePeak(); }, [this] { return engineHost.lastMidiText(); });
    gui::LyraneView& hosted = *view;
    page = &hosted;
    // The one quit runs on the page: a later start waits while a quit is
    // under way, and is answered again only when the musician stays.
    hosted.getProjectFiles().quitSteps = quitSteps;
    mainWindow = std::make_unique<MainWindow>(std::make_unique<ScaleHost>(std::move(view)));
    outputWatch = std::make_unique<OutputWatch>(deviceManager, nullOutputStandsIn, [this](const juce::String& text) {
        tellStandardError(text.toStdString());
        if (page != nullptr) page->showOutput(text);
    });
    waitingXEvents = std::make_unique<gui::WaitingXEventsWatch>();
    boxOwner = std::make_unique<gui::BoxOwner>(*mainWindow);

    core->start();
    deviceManager.addAudioCallback(&engineHost);

    refreshMidiInputs();
    midiRescan.function = [this] { refreshMidiInputs(); };
    midiRescan.startTimer(kMidiRescanMs);

    const int injectAt = arguments.indexOf(kInjectMidiOption);
    if (injectAt >= 0 && injectAt + 1 < arguments.size())
        midiInjection = std::make_unique<MidiInjection>(
            readMidiScript(arguments[injectAt + 1].unquoted()),
            [this](const std::uint8_t* bytes, int count) { engineHost.injectMidi(bytes, count); });

    if (selftestAt >= 0 && startSelfTest) startSelfTest(hosted, selfTestReportFolder(arguments, selftestAt, working));
}

void Lyrane8App::shutdown() {
    midiInjection.reset();
    midiRescan.stopTimer();
    if (monitor) monitor->stop();
    gui::closeTransientWindows();
    waitingXEvents.reset();
    boxOwner.reset();
    outputWatch.reset();
    page = nullptr;
    mainWindow.reset();
    for (const juce::String& identifier : enabledMidiInputs)
        deviceManager.removeMidiInputDeviceCallback(identifier, &engineHost);
    deviceManager.removeAudioCallback(&engineHost);
    deviceManager.closeAudioDevice();
    // The probe is written beside the storage file's last round, and as that
    // is waited for within the quit's bound, whatever the disk does.
    const std::unique_ptr<HandOverThread> probe = writeNoteProbe();
    SessionSaver::Clock::time_point probeUntil;
    if (probe) {
        // The probe's time ends with the storage file's last round: the
        // bound runs from the quit, or from here where none began one.
        core->quitBegins();
        probeUntil = std::max(core->quitEnds(), SessionSaver::Clock::now() + quit_budget::kLastRoundGrace);
    }
    core.reset();
    if (probe) sayNoteProbeNotWritten(*probe, probeUntil);
    // Every write is done or given up: kept, the guard has nothing left to
    // say, and what is left of the quit is bounded of its own.
    if (dirtyHooks.keeping.failing().empty()) quit_deadline::disarm();
    // The status says whether the work is kept, by what the disk holds.
    if (!dirtyHooks.keeping.workKept()) setApplicationReturnValue(1);
    sayWhatWasNotKept();
    quitSignals.reset();
    // Their owners remove them now; a later copy may make its own there.
    quit_deadline::forgetFiles();
    instances.clear();
    // The framework's teardown is left (a sanitizer build's leak check after
    // it takes seconds on a busy machine).
    quit_deadline::disarm();
}

void Lyrane8App::systemRequestedQuit() {
    // No page (yet, or any more): nothing to keep or ask.
    if (page == nullptr) {
        quitSteps.atOnce(core.get(), std::nullopt);
        return;
    }
    page->getProjectFiles().confirmQuit();
}

void Lyrane8App::setListening(bool listening) {
    for (const std::unique_ptr<SingleInstance>& place : instances)
        listening ? place->listenAgain() : place->stopListening();
}

void Lyrane8App::quitOnSignal(int signal) {
    quitSignal = signal;
    // The shut-down that follows, its last writes included, is held to the
    // quit's bound, which runs from the signal; both files' newest work goes
    // to its thread now, to be written side by side while the shut-down runs
    // up to its wait for them.
    if (page != nullptr) {
        page->getProjectFiles().quitOnSignal(quit_deadline::began());
        return;
    }
    // No page (yet, or any more): nothing to keep or ask; the bound runs
    // from the signal.
    quitSteps.atOnce(core.get(), quit_deadline::began());
}

std::unique_ptr<HandOverThread> Lyrane8App::writeNoteProbe() const {
    if (noteProbeFile == juce::File()) return nullptr;
    auto writer = std::make_unique<HandOverThread>();
    writer->handOver(
        [file = noteProbeFile, text = synths::NoteStageProbe::global().text()]() -> std::optional<std::string> {
            juce::String why;
            if (!gui::replaceFileWithBytes(file, text, why)) return why.toStdString();
            return std::nullopt;
        });
    return writer;
}

void Lyrane8App::removeNoteProbeTemporary() const {
    std::error_code ignored;  // nothing there, as nearly always
    std::filesystem::remove(model::temporaryPathOf(noteProbeFile.getFullPathName().toStdString()), ignored);
}

void Lyrane8App::sayNoteProbeNotWritten(HandOverThread& writer, SessionSaver::Clock::time_point until) const {
    const bool ended = writer.stop(quit_budget::kWrites, until);
    const std::optional<std::string> trouble =
        ended ? writer.progress().trouble : HandOverThread::stuckReason(quit_budget::kWrites);
    // A write the slow disk holds past the bound is left behind as the
    // program ends, and its temporary with it: the probe, said not written,
    // leaves no part of itself.
    if (!ended) removeNoteProbeTemporary();
    if (trouble)
        tellStandardError("Lyrane 8 could not write the note probe " + noteProbeFile.getFullPathName().toStdString() +
                          " (" + *trouble + ")");
}

void Lyrane8App::sayWhatWasNotKept() const {
    const juce::String ended =
        juce::String("Lyrane 8 ended") + (quitSignal != 0 ? juce::String(" on ") + QuitSignals::name(quitSignal) : "");
    const juce::String kept = dirtyHooks.keeping.workKept() ? " with the work kept, but" : " without keeping the work:";
    for (const gui::WorkKeeping::Trouble& trouble : dirtyHooks.keeping.failing())
        tellStandardError((ended + kept + " could not write " + gui::placeName(trouble.place) + " " +
                           juce::String(trouble.path) + " (" + juce::String(trouble.reason) + ")")
                              .toStdString());
    writeLastStandardErrorLines();
}

bool Lyrane8App::claimTheOnlyCopy(const juce::File& storageFile) {
    juce::StringArray troubles;
    // Every copy takes the places in one order, so of two starting together
    // one goes.
    for (const SingleInstance::Place& place : SingleInstance::places(storageFile)) {
        SingleInstance::Found found = SingleInstance::takeOrAsk(place, quit_budget::kLaterStartWaits);
        switch (found.instance->claim()) {
            case SingleInstance::Claim::Held:
                // Prepared now, so that an end at the quit's bound removes them too.
                for (const std::string& file : found.instance->files()) quit_deadline::removeAtTheEnd(file);
                instances.push_back(std::move(found.instance));
                break;
            case SingleInstance::Claim::Unavailable: troubles.add(found.instance->trouble()); break;
            case SingleInstance::Claim::HeldElsewhere: {
                const bool toFront = found.answer == SingleInstance::Answer::ToFront;
                std::cerr << (toFront ? SingleInstance::alreadyRunningLine(true) : SingleInstance::stillEndingLine())
                          << std::endl;
                if (!toFront) setApplicationReturnValue(1);
                quit_deadline::forgetFiles();
                instances.clear();
                return false;
            }
        }
    }
    if (instances.empty()) std::cerr << SingleInstance::noLockLine(troubles) << std::endl;
    return true;
}

void Lyrane8App::refreshMidiInputs() {
    juce::StringArray present;
    for (const juce::MidiDeviceInfo& device : juce::MidiInput::getAvailableDevices()) present.add(device.identifier);
    const MidiInputChanges changes = scanMidiInputs(present, enabledMidiInputs);
    for (const juce::String& identifier : changes.added) {
        deviceManager.setMidiInputDeviceEnabled(identifier, true);
        deviceManager.addMidiInputDeviceCallback(identifier, &engineHost);
        enabledMidiInputs.insert(identifier);
    }
    // A device that went away keeps its enabled flag in the device manager.
    for (const juce::String& identifier : changes.gone) {
        deviceManager.removeMidiInputDeviceCallback(identifier, &engineHost);
        enabledMidiInputs.erase(identifier);
    }
}

}  // namespace lr8::app
