#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/program_output.h"
#include "app/window/page_spots.h"
#include "files/silent_io.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"
#include "tools/session_file/session_file.h"
// X's headers come with these: after the project's, whose names X's macros
// (None, Status, KeyPress, ...) would spoil.
#include <X11/Xlib.h>

#include "app/running_program.h"
#include "app/window/desktop_windows.h"

// QUANT in the whole program, as a musician meets it: MIDI keys played
// against the kicks while NEXT chains two patterns, each key going on the
// step nearest to the moment it was heard. Where each key was heard is read
// from the program's output, where it went from the storage file it keeps.
namespace lr8::app {
namespace {

using test::nowNanoseconds;
using test::waitFor;
using test::xdotool;

constexpr int kShownMs = 60000;
constexpr int kQuitMs = test::RunningProgram::kExitedMs;

// 200 BPM in sixteenths. NEXT chains pattern 1 (steps 1-2) and pattern 2
// (steps 5-7) round LOOP 1-2: a round is five steps, with a kick on the
// first step of each pattern, two steps and then three apart.
constexpr double kBpm = 200;
constexpr double kStepSeconds = 60.0 / kBpm / 4;
constexpr double kRoundSteps = 5;
struct LoopWindow {
    double start;
    double length;
};
constexpr LoopWindow kWindows[] = {{1, 2}, {5, 3}};

// A key sounding alone before PLAY, where the output and the engine's clock
// are set against each other: its note is the output's first sound.
constexpr int kAnchorPitch = 84;
constexpr int kAnchorMs = 1000;
// The keys: one every half round and a tenth of a step, so that together
// they meet every fifth of a step of the round whenever PLAY came; soft, so
// that the kicks stand out in the output, and recorded soft (VEL on), so
// that what they play back does too.
constexpr int kFirstPitch = 40;
constexpr int kKeys = 30;
constexpr int kFirstKeyMs = 3500;
constexpr int kKeyEveryMs = 195;  // 375 ms a round
constexpr int kKeyHeldMs = 30;
constexpr int kKeyVelocity = 1;
constexpr double kKeysVolume = 0.05;

// The keys heard within this share of a step (11 ms) of its half are not
// judged: a key that comes while the device renders a block sounds from
// the quantum after that block's, up to four quanta after the moment the
// recording took.
constexpr double kHalfMargin = 0.15;
// Quieter than this is no sound (-60 dB).
constexpr double kSilence = 1e-3;

std::string hexByte(int value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// The keys, on and off, as --inject-midi takes them.
std::string midiScript() {
    std::string script;
    const auto key = [&script](int atMs, int pitch, int velocity, int heldMs) {
        script += std::to_string(atMs) + ":90 " + hexByte(pitch) + " " + hexByte(velocity) + ";";
        script += std::to_string(atMs + heldMs) + ":80 " + hexByte(pitch) + " 00;";
    };
    key(kAnchorMs, kAnchorPitch, 100, 60);
    for (int k = 0; k < kKeys; ++k) key(kFirstKeyMs + k * kKeyEveryMs, kFirstPitch + k, kKeyVelocity, kKeyHeldMs);
    return script;
}

void shapeSession(Lyrane& lyrane) {
    lyrane.bpm = kBpm;
    lyrane.clockDiv = 6;
    lyrane.nextChain = true;
    lyrane.loopLo = 1;
    lyrane.loopHi = 2;
    lyrane.recQuantize = true;
    lyrane.recMode = "overdub";
    lyrane.velocityMode = true;
    // The keys sound far below the kicks, so that each kick stands out.
    lyrane.setSlotVolume(0, kKeysVolume);
    for (auto& slot : lyrane.slots) {
        for (const auto& pattern : slot.original) pattern->part.notes.clear();
    }
    for (const auto& pattern : lyrane.slots[0].original) {
        for (model::DrumLaneSteps& lane : pattern->drums) lane.on.fill(false);
    }
    for (std::size_t n = 0; n < std::size(kWindows); ++n) {
        model::Pattern& pattern = *lyrane.slots[0].original[n];
        pattern.start = kWindows[n].start;
        pattern.length = kWindows[n].length;
        model::DrumLaneSteps& kick = pattern.drums[0];
        kick.used = true;
        kick.on[static_cast<std::size_t>(kWindows[n].start - 1)] = true;
        kick.velocity.fill(1.0);
    }
}

// Where a key's note went: a pattern and step of slot 1's ORIGINAL set.
struct Stored {
    double pattern = 0;
    double step = 0;
    double length = 0;
};

std::map<int, Stored> storedNotes(const juce::File& storage) {
    model::KeyValueStorage kept(storage.getFullPathName().toStdString());
    SilentIo io;
    TimerQueue timers;
    const Lyrane reader(&io, &timers, &kept);
    std::map<int, Stored> notes;
    for (std::size_t n = 0; n < reader.slots[0].original.size(); ++n) {
        for (const model::NotePtr& note : reader.slots[0].original[n]->part.notes) {
            notes[static_cast<int>(note->p)] = {static_cast<double>(n + 1), note->s + 1, note->l};
        }
    }
    return notes;
}

// The frames at which a kick begins, from `from` on: the output leaps
// above `high` where the 10 ms before (less the leap's own first
// millisecond) stayed below `low`. A kick rings into the next, a little
// below half its height by then.
std::vector<juce::int64> kickOnsets(const test::Output& output, juce::int64 from, double high, double low) {
    std::vector<juce::int64> found;
    const juce::int64 before = output.frames(10);
    const juce::int64 rise = output.frames(1);
    const auto loudness = [&output](juce::int64 i) { return std::fabs(output.left[static_cast<std::size_t>(i)]); };
    for (juce::int64 i = std::max(from, before); i < static_cast<juce::int64>(output.left.size()); ++i) {
        if (loudness(i) <= high) continue;
        bool quietBefore = true;
        for (juce::int64 j = i - before; j < i - rise && quietBefore; ++j) quietBefore = loudness(j) < low;
        if (!quietBefore) continue;
        found.push_back(i);
        i += output.frames(50);  // one kick, one onset
    }
    return found;
}

// The round the kicks were heard on, in engine seconds: the kick that
// begins pattern 1 which most other kicks follow two or three steps on, a
// round at a time. Steps within a millisecond and a half count as met.
std::optional<double> roundStart(const std::vector<double>& kicks, std::size_t* agreeing) {
    std::optional<double> best;
    *agreeing = 0;
    for (double candidate : kicks) {
        std::size_t agree = 0;
        for (double kick : kicks) {
            const double steps = (kick - candidate) / kStepSeconds;
            const double inRound = steps - kRoundSteps * std::floor(steps / kRoundSteps);
            for (double due : {0.0, kWindows[0].length}) {
                const double apart = std::fabs(inRound - due);
                if (std::min(apart, kRoundSteps - apart) * kStepSeconds < 0.0015) ++agree;
            }
        }
        if (agree > *agreeing) {
            *agreeing = agree;
            best = candidate;
        }
    }
    return best;
}

// Where slot 1 plays at a count of steps from a round's start.
Stored playedAt(double count) {
    double inRound = count - kRoundSteps * std::floor(count / kRoundSteps);
    for (std::size_t n = 0; n < std::size(kWindows); ++n) {
        if (inRound < kWindows[n].length) return {static_cast<double>(n + 1), kWindows[n].start + inRound, 0};
        inRound -= kWindows[n].length;
    }
    return {};
}

// NEXT on, QUANT on, PLAY and REC: MIDI keys all round the chain, those late
// in a pattern's last step among them. Each goes on the step nearest to the
// moment it was heard, which after a pattern's last step is the first of the
// other pattern.
TEST(LiveRecordingWindow, QuantPutsMidiKeysOnTheNearestStepHeardAcrossChainedPatterns) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("live_recording");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File storage = folder.getChildFile("s.json");
    const juce::File wav = folder.getChildFile("out.wav");
    const juce::File probe = folder.getChildFile("probe.txt");
    ASSERT_EQ(tools::writeSessionFile(storage.getFullPathName().toRawUTF8(), shapeSession), 0);
    const test::PageSpots spots = test::pageSpots();

    test::RunningProgram program({"--storage", storage.getFullPathName().toStdString(), "--null-audio-wav",
                                  wav.getFullPathName().toStdString(), "--null-audio-block", "480", "--note-probe",
                                  probe.getFullPathName().toStdString(), "--inject-midi", midiScript()});
    ASSERT_TRUE(program.started());
    const auto page = program.waitForWindow("Lyrane 8 - Untitled *");
    ASSERT_TRUE(page) << program.state();
    const std::int64_t shown = nowNanoseconds();
    test::Screen screen(program.xDisplay());
    const juce::Point<int> origin = screen.bounds(*page).getPosition();
    const auto pointAt = [&origin](juce::Point<int> p) {
        return "mousemove " + std::to_string(origin.x + p.x) + " " + std::to_string(origin.y + p.y);
    };
    ASSERT_TRUE(xdotool(pointAt(spots.plain) + " click 1"));
    ASSERT_TRUE(waitFor([&] { return screen.keyboardFocus() == *page; }, kShownMs));
    // The anchor has sounded and ended before PLAY.
    ASSERT_TRUE(test::quietAfterSound(wav, kShownMs, kSilence)) << "the first key never sounded alone";
    ASSERT_TRUE(xdotool("key space"));
    ASSERT_TRUE(xdotool(pointAt(spots.rec) + " click 1 " + pointAt(spots.plain)));
    const std::int64_t recording = nowNanoseconds();
    const int lastKeyMs = kFirstKeyMs + kKeys * kKeyEveryMs;
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(shown)) +
                                  std::chrono::milliseconds(lastKeyMs + 1000));
    // The page as the run ends, for a person to look at.
    EXPECT_TRUE(program.screenshot(folder.getSiblingFile("live_recording_chain.png")));
    ASSERT_TRUE(program.closeAndWaitForExit(*page, kQuitMs));

    const std::map<int, Stored> stored = storedNotes(storage);
    const auto applied = test::probeStage(probe, test::kProbeQuantumStage);
    const auto pressed = test::probeStage(probe, test::kProbeNoteOnStage);
    const test::Output output = test::readOutput(wav);
    ASSERT_GT(output.rate, 0.0) << "no readable WAV";
    const auto anchor = test::stampOf(applied, kAnchorPitch, 0, nowNanoseconds());
    ASSERT_TRUE(anchor) << "the first key never reached the engine";
    // Output frame f sounds at engine time f / rate - lead.
    const juce::int64 anchorFrame = output.firstSound();
    const double lead = static_cast<double>(anchorFrame) / output.rate - anchor->engineTime;

    // The kicks, the loudest sounds after the anchor.
    const juce::int64 afterAnchor = anchorFrame + output.frames(500);
    float loudest = 0;
    for (std::size_t i = static_cast<std::size_t>(afterAnchor); i < output.left.size(); ++i)
        loudest = std::max(loudest, std::fabs(output.left[i]));
    std::vector<double> kicks;
    for (juce::int64 frame : kickOnsets(output, afterAnchor, 0.55 * loudest, 0.5 * loudest))
        kicks.push_back(static_cast<double>(frame) / output.rate - lead);
    std::size_t agreeing = 0;
    const std::optional<double> round = roundStart(kicks, &agreeing);
    ASSERT_TRUE(round && agreeing * 10 >= kicks.size() * 9 && agreeing >= 20)
        << agreeing << " of " << kicks.size() << " onsets keep the kicks' round";

    std::ostringstream table;
    int judged = 0, wrong = 0, lateInLastStep = 0;
    for (int k = 0; k < kKeys; ++k) {
        const int pitch = kFirstPitch + k;
        const auto on = test::stampOf(applied, pitch, 0, nowNanoseconds());
        const auto press = test::stampOf(pressed, pitch, 0, nowNanoseconds());
        if (!on || !press) continue;
        const auto found = stored.find(pitch);
        // A key before REC was taken records nothing.
        if (found == stored.end() && press->nanoseconds < recording + 1000000000) continue;
        const double heard = (on->engineTime - *round) / kStepSeconds;  // steps from the round's start
        const double intoStep = heard - std::floor(heard);
        const Stored at = playedAt(std::floor(heard));
        const Stored due = playedAt(std::floor(heard + 0.5));
        table << "  key " << k << ": heard " << intoStep << " into P" << at.pattern << " step " << at.step;
        if (std::fabs(intoStep - 0.5) < kHalfMargin) {
            table << ", near the half: not judged\n";
            continue;
        }
        ++judged;
        const bool lastStep = at.step == kWindows[static_cast<std::size_t>(at.pattern - 1)].start +
                                             kWindows[static_cast<std::size_t>(at.pattern - 1)].length - 1;
        if (lastStep && intoStep > 0.5) ++lateInLastStep;
        table << ", due on P" << due.pattern << " step " << due.step;
        if (found == stored.end()) {
            ++wrong;
            table << ", not recorded\n";
            continue;
        }
        const Stored& got = found->second;
        table << ", stored on P" << got.pattern << " step " << got.step << " (length " << got.length << ")\n";
        if (got.pattern != due.pattern || got.step != due.step) ++wrong;
    }
    std::printf("%s", table.str().c_str());
    EXPECT_EQ(wrong, 0) << table.str();
    EXPECT_GE(judged, kKeys / 2) << "too few keys were recorded:\n" << table.str();
    EXPECT_GE(lateInLastStep, 2) << "too few keys fell late in a pattern's last step:\n" << table.str();
}

}  // namespace
}  // namespace lr8::app
