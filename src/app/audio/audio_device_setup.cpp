/*
 * Turns command-line options into a null-audio request and opens an output device from it. Device
 * types are registered first, then the default device is tried unless the null one was chosen. The
 * null device is the fallback when nothing opened.
 */
#include "app/audio/audio_device_setup.h"

#include "app/audio/null_audio_device.h"

namespace lr8::app {

namespace {
constexpr int kInputs = 0;
constexpr int kOutputs = 2;

// Gives an empty string when the option is absent or is the last argument.
juce::String valueAfter(const juce::StringArray& arguments, const char* option) {
    const int at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].unquoted() : juce::String();
}

void openNullDevice(juce::AudioDeviceManager& devices, const NullAudioRequest& request) {
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = NullAudioDeviceType::kDeviceName;
    setup.sampleRate = request.sampleRate;
    setup.bufferSize = request.blockSize;
    // The device name in the setup is looked up within the current type, so the type is switched
    // before initialise.
    devices.setCurrentAudioDeviceType(NullAudioDeviceType::kTypeName, false);
    (void)devices.initialise(kInputs, kOutputs, nullptr, false, {}, &setup);
}
}  // namespace

NullAudioRequest readNullAudioRequest(const juce::StringArray& arguments, const juce::File& workingFolder) {
    NullAudioRequest request;
    const juce::String wav = valueAfter(arguments, "--null-audio-wav");
    if (wav.isNotEmpty()) request.wavFile = workingFolder.getChildFile(wav);
    request.ordinaryThread = arguments.contains("--null-audio-ordinary-thread");
    request.chosen = arguments.contains("--null-audio") || wav.isNotEmpty() || request.ordinaryThread;
    // A missing value parses as 0 and a negative one is raised to 0, so both mean the device's
    // default: a block of -64 becomes 0.
    request.sampleRate = juce::jmax(0.0, valueAfter(arguments, "--null-audio-rate").getDoubleValue());
    request.blockSize = juce::jmax(0, valueAfter(arguments, "--null-audio-block").getIntValue());
    return request;
}

bool openAudioDevice(juce::AudioDeviceManager& devices, const NullAudioRequest& request) {
    // Adding a type before initialise stops the manager from making the
    // platform's own types, so they are made here, the null type last.
    juce::OwnedArray<juce::AudioIODeviceType> platformTypes;
    devices.createAudioDeviceTypes(platformTypes);
    for (auto* type : platformTypes) devices.addAudioDeviceType(std::unique_ptr<juce::AudioIODeviceType>(type));
    // The manager now owns these types; passing false drops the pointers without deleting them a
    // second time.
    platformTypes.clear(false);
    devices.addAudioDeviceType(std::make_unique<NullAudioDeviceType>(request.wavFile, request.ordinaryThread));

    if (!request.chosen) (void)devices.initialiseWithDefaultDevices(kInputs, kOutputs);
    // Without a sound card the default may already be the null device, the
    // last type there is.
    const juce::AudioIODevice* opened = devices.getCurrentAudioDevice();
    if (request.chosen || opened == nullptr) openNullDevice(devices, request);
    return !request.chosen && (opened == nullptr || opened->getTypeName() == NullAudioDeviceType::kTypeName);
}

}  // namespace lr8::app
