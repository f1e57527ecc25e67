#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "program_output.h"
#include "running_program.h"

// After the project's headers: X's macros (None, Status, ...) would spoil their names.
#include <X11/Xlib.h>

// Quick computer key presses on the real program, X auto-repeat on: each one
// must reach the engine and be heard. (tools/key_presses runs 500 of them.)

namespace lr8::app {
namespace {

constexpr int kExitMs = test::RunningProgram::kExitedMs;
// A press is heard when, within 30 ms of its note's first frame, a 5 ms
// stretch of the output is above a whisper and louder than the 10 ms before
// by more than a fifth (a second note as loud as one still sounding makes
// 1.41). The keyboard plays its top octave, whose periods are short beside
// these windows.
constexpr double kWhisper = 1e-3;
constexpr double kRise = 1.2;
constexpr int kOctave = 3;
// Between presses: the note before has faded to a fifth of its level, so
// even a note that glides on from it without a new attack rises well clear.
constexpr int kPauseMs = 300;
// Presses that reach the engine closer than this to the one before were sent
// a pause apart but taken together: their onsets cannot be told apart.
constexpr double kCrowdedSeconds = 0.1;

struct Press {
    const char* key;  // xdotool's name
    int note;         // at keyboard octave 0
    int heldMs;       // 0: released at once, in the same breath as the press
};

// The kinds that lost notes: presses released at once, which reach the
// engine with their release in one quantum; presses shorter than a device
// block; the same key again at once; and, beside them, a key held into X's
// repeats (one note, not a note per repeat). The first press, held, makes
// the first sound, which lines the output up with the engine's frames.
const Press kPresses[] = {
    {"h", 32, 200}, {"x", 26, 0},  {"n", 33, 0}, {"z", 24, 10},  {"x", 26, 0},   {"x", 26, 0},  {"c", 28, 5},
    {"v", 29, 0},   {"q", 36, 20}, {"w", 38, 0}, {"e", 40, 10},  {"n", 33, 800}, {"n", 33, 0},  {"t", 43, 15},
    {"y", 45, 0},   {"u", 47, 0},  {"i", 48, 0}, {"b", 31, 30},  {"m", 35, 0},   {"2", 37, 10}, {"3", 39, 0},
    {"s", 25, 0},   {"d", 27, 0},  {"g", 30, 0}, {"h", 32, 200}, {"j", 34, 0},   {"r", 41, 0},  {"5", 42, 0},
    {"6", 44, 10},  {"7", 46, 0},  {"x", 26, 0}, {"n", 33, 0},   {"x", 26, 0},
};

bool xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

// The output rises where a note starts.
bool risesAt(const test::Output& out, juce::int64 frame) {
    const double before = out.rms(frame - out.frames(10), frame);
    double after = 0.0;
    for (juce::int64 k = 0; k < out.frames(30); k += out.frames(1.25))
        after = std::max(after, out.rms(frame + k, frame + k + out.frames(5)));
    return after > kWhisper && after > kRise * before;
}

TEST(KeyPressesWindow, EveryQuickPressReachesTheEngineAndIsHeard) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("key_presses");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File wav = folder.getChildFile("out.wav");
    const juce::File probe = folder.getChildFile("probe.txt");
    const juce::File storage = folder.getChildFile("s.json");
    ASSERT_TRUE(storage.replaceWithText("{\"v3-bench:lyrane.v1.kbOctave\": \"" + juce::String(kOctave) + "\"}"));
    test::RunningProgram program({"--storage", storage.getFullPathName().toStdString(), "--null-audio-wav",
                                  wav.getFullPathName().toStdString(), "--null-audio-block", "480", "--note-probe",
                                  probe.getFullPathName().toStdString()});
    const auto window = program.waitForWindow("Lyrane 8 - Untitled");
    ASSERT_TRUE(window) << program.state();
    // The display repeats held keys, as every desktop does.
    XKeyboardControl control{};
    control.auto_repeat_mode = AutoRepeatModeOn;
    XChangeKeyboardControl(program.xDisplay(), KBAutoRepeatMode, &control);
    XSync(program.xDisplay(), False);
    // No window manager: keys go to the window under the pointer, where the
    // page holds the keyboard focus from its start.
    ASSERT_TRUE(xdotool("mousemove --window " + std::to_string(*window) + " 400 300"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));

    for (const Press& press : kPresses) {
        const std::string key(press.key);
        const std::string hold = press.heldMs > 0 ? "sleep " + std::to_string(press.heldMs / 1000.0) + " " : "";
        ASSERT_TRUE(xdotool("keydown --delay 0 " + key + " " + hold + "keyup --delay 0 " + key));
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs));

    const auto applied = test::probeStage(probe, test::kProbeQuantumStage);
    std::vector<int> expected, reached;
    for (const Press& press : kPresses) expected.push_back(press.note + 12 * kOctave);
    for (const auto& stamp : applied) reached.push_back(stamp.note);
    ASSERT_EQ(reached, expected) << "every press one note on reaching the engine, in order";

    const test::Output output = test::readOutput(wav);
    ASSERT_GT(output.rate, 0.0) << "no readable WAV";
    // The device may be opened again after the engine's first quanta, which
    // starts the file anew: the first press, the first sound, lines them up.
    const auto frameOf = [&](double engineTime) {
        return static_cast<juce::int64>(std::llround(engineTime * output.rate));
    };
    const juce::int64 lead = output.firstSound() - frameOf(applied.front().engineTime);
    // A program starved for a while takes the presses that waited meanwhile
    // at once: one that reached the engine within a few milliseconds of the
    // note before starts on that note's attack, where no onset of its own
    // shows. Such a crowded press is counted, not judged; on a quiet machine
    // there is none.
    std::vector<int> silent, crowded;
    for (std::size_t i = 0; i < applied.size(); ++i) {
        if (i > 0 && applied[i].engineTime - applied[i - 1].engineTime < kCrowdedSeconds)
            crowded.push_back(static_cast<int>(i));
        else if (!risesAt(output, frameOf(applied[i].engineTime) + lead))
            silent.push_back(static_cast<int>(i));
    }
    std::printf("%zu presses judged; crowded by a starved program, not judged: %s\n", applied.size() - crowded.size(),
                ::testing::PrintToString(crowded).c_str());
    EXPECT_LT(crowded.size(), applied.size() / 2) << "too few presses reached the engine apart to judge";
    EXPECT_TRUE(silent.empty()) << "presses with no onset in the output: " << ::testing::PrintToString(silent);
}

}  // namespace
}  // namespace lr8::app
