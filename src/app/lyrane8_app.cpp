#include "app/lyrane8_app.h"

#include "app/audio_device_setup.h"
#include "app/midi_input_scan.h"
#include "app/plain_view.h"
#include "app/storage_choice.h"

namespace lr8::app {

namespace {
constexpr const char* kTimingLogName = "timing.log";
constexpr const char* kInjectMidiOption = "--inject-midi";
}  // namespace

Lyrane8App::Lyrane8App() = default;

Lyrane8App::~Lyrane8App() = default;

bool Lyrane8App::moreThanOneInstanceAllowed() {
    return severalInstancesAllowed(getCommandLineParameters());
}

void Lyrane8App::initialise(const juce::String& commandLine) {
    const juce::StringArray arguments = splitCommandLine(commandLine);
    const juce::File working = juce::File::getCurrentWorkingDirectory();
    quitSignals = std::make_unique<QuitSignals>([this] { systemRequestedQuit(); });

    openAudioDevice(deviceManager, readNullAudioRequest(arguments, working));

    const StorageChoice storage = chooseStorageFile(arguments, systemStorageFolders());
    prepareStorage(storage);

    timingLog = storage.file.getSiblingFile(kTimingLogName);
    timingLog.deleteFile();
    monitor = std::make_unique<TimingMonitor>(timingLog, [this] { return collectTimingFigures(); });
    monitor->start();

    deviceManager.addAudioCallback(&engineHost);

    refreshMidiInputs();
    midiRescan.function = [this] { refreshMidiInputs(); };
    midiRescan.startTimer(kMidiRescanMs);

    const int injectAt = arguments.indexOf(kInjectMidiOption);
    if (injectAt >= 0 && injectAt + 1 < arguments.size())
        midiInjection = std::make_unique<MidiInjection>(
            readMidiScript(arguments[injectAt + 1].unquoted()),
            [this](const std::uint8_t* bytes, int count) { engineHost.injectMidi(bytes, count); });

    auto view = std::make_unique<PlainView>(deviceManager, [this] { return engineHost.lastMidiText(); });
    mainWindow = std::make_unique<MainWindow>(std::make_unique<ScaleHost>(std::move(view)));
}

void Lyrane8App::shutdown() {
    midiInjection.reset();
    midiRescan.stopTimer();
    if (monitor) monitor->stop();
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating()) modal->cancelAllModalComponents();
    mainWindow.reset();
    for (const juce::String& identifier : enabledMidiInputs)
        deviceManager.removeMidiInputDeviceCallback(identifier, &engineHost);
    deviceManager.removeAudioCallback(&engineHost);
    deviceManager.closeAudioDevice();
    quitSignals.reset();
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

std::optional<TimingFigures> Lyrane8App::collectTimingFigures() {
    const auto engine = engineHost.currentEngine();
    if (!engine) return std::nullopt;
    TimingFigures f;
    f.sampleRate = engine->sampleRate();
    f.lastBlock = engineHost.lastBlock.load();
    f.maxCallbackMs = engineHost.maxCallbackMs.exchange(0.0);
    f.overruns = engineHost.overruns.exchange(0);
    f.load = engineHost.load.load();
    return f;
}

}  // namespace lr8::app
