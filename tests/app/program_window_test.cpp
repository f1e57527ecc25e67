#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

#include <juce_audio_formats/juce_audio_formats.h>

#include "running_program.h"

namespace lr8::app {
namespace {

constexpr int kExitMs = 15000;

// A fresh folder in the build tree for one run of the program.
juce::File scratchFolder(const juce::String& name) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile(name);
    folder.deleteRecursively();
    (void)folder.createDirectory();
    return folder;
}

std::vector<std::string> programArguments(const juce::File& folder) {
    return {"--storage", folder.getChildFile("s.json").getFullPathName().toStdString(), "--null-audio"};
}

// The session the program saved under its storage key, or empty.
juce::String savedSession(const juce::File& folder) {
    const juce::var stored = juce::JSON::parse(folder.getChildFile("s.json"));
    return stored.getProperty("v3-bench:lyrane8.session", juce::var()).toString();
}

juce::StringArray fileNames(const juce::File& folder) {
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}

TEST(ProgramWindow, OpensTheWindowAndEndsWhenItIsClosed) {
    const juce::File folder = scratchFolder("window_run");
    // Only the storage file: without a sound card the null output stands in.
    test::RunningProgram program({"--storage", folder.getChildFile("s.json").getFullPathName().toStdString()});
    ASSERT_TRUE(program.started());
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << "no window titled \"Lyrane 8 - Untitled\": " << program.state();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    EXPECT_TRUE(program.screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/lyrane8_window.png")));
    // The page at its narrow width, unscaled on a 1920-wide display.
    EXPECT_EQ(program.windowSize(*window).value_or(std::make_pair(0, 0)).first, 917);

    ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(savedSession(folder).isNotEmpty());
    // Nothing but the storage file, the timing log and the autosave's
    // recovery folder appears beside it.
    for (const juce::String& name : fileNames(folder))
        EXPECT_TRUE(name == "s.json" || name == "timing.log" || name == "s.recovery") << name;
    EXPECT_TRUE(folder.getChildFile("s.recovery").getChildFile("current.lyrane").existsAsFile()) << "kept at the end";
}

TEST(ProgramWindow, InterruptAndTerminateQuitAsClosingTheWindowDoes) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const juce::File folder = scratchFolder("signal_run");
        test::RunningProgram program(programArguments(folder));
        ASSERT_TRUE(program.waitForWindow("Lyrane 8 - Untitled")) << program.state();
        program.signal(signal);
        ASSERT_TRUE(program.exited(kExitMs));
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(savedSession(folder).isNotEmpty()) << "no final save";
    }
}

TEST(ProgramWindow, StartsAndQuitsTenTimesInARow) {
    const juce::File folder = scratchFolder("ten_runs");
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        test::RunningProgram program(programArguments(folder));
        const auto window = program.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program.state();
        ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs)) << "hangs on quit";
        ASSERT_EQ(program.exitCode(), 0) << "crashed";
    }
}

// RMS of both channels over [fromMs, toMs) of a WAV file.
double rms(const juce::File& wav, int fromMs, int toMs) {
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(wav.createInputStream().release(), true));
    if (!reader) return -1.0;
    const auto from = static_cast<juce::int64>(reader->sampleRate * fromMs / 1000.0);
    const int frames = static_cast<int>(reader->sampleRate * (toMs - fromMs) / 1000.0);
    if (from + frames > reader->lengthInSamples) return -1.0;
    juce::AudioBuffer<float> buffer(2, frames);
    reader->read(&buffer, 0, frames, from, true, true);
    return std::hypot(buffer.getRMSLevel(0, 0, frames), buffer.getRMSLevel(1, 0, frames));
}

TEST(ProgramWindow, InjectedMidiNotesSoundOnTheActiveSlot) {
    // At 44100 Hz the device starts with a new engine, which the runtime host
    // must adopt for the note to sound.
    struct Case {
        const char* rate;
        const char* block;
    };
    for (const Case& c : {Case{"48000", "480"}, Case{"44100", "441"}}) {
        SCOPED_TRACE(c.rate);
        const juce::File folder = scratchFolder("midi_run");
        const juce::File wav = folder.getChildFile("out.wav");
        auto arguments = programArguments(folder);
        arguments.insert(arguments.end(),
                         {"--null-audio-wav", wav.getFullPathName().toStdString(), "--null-audio-rate", c.rate,
                          "--null-audio-block", c.block, "--inject-midi", "1500:90 3C 64;3000:80 3C 00"});
        test::RunningProgram program(arguments);
        const auto window = program.waitForWindow("Lyrane 8 - Untitled");
        ASSERT_TRUE(window) << program.state();
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs));

        // The device starts before the window shows, so its output is at
        // least as old as the wait: silence before the note, sound while it
        // is held.
        const double before = rms(wav, 0, 1000);
        const double held = rms(wav, 1800, 2800);
        EXPECT_GE(before, 0.0) << "no readable WAV";
        EXPECT_LT(before, 1e-4);
        EXPECT_GT(held, 0.01);
    }
}

}  // namespace
}  // namespace lr8::app
