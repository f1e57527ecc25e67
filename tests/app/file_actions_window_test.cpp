#include "app/slow_disk.h"

// It calls the X library itself (through the fixture): compiled on its own,
// not batched with the other window tests.
#include <X11/Xlib.h>

namespace lr8::app {
namespace {

// A musician playing a key every 0.75 s while the file actions write on a
// slow disk: each press must sound at once and a click show at once, where
// the window used to stop until the file was written (and a chooser still
// up over it took the keys).
struct FileActionsOnASlowDisk : OnASlowDisk {
    static constexpr auto kKeyEvery = std::chrono::milliseconds(750);
    static constexpr int kKeysPerAction = 8;
    // A press sounds at once when the quantum that applies it comes within
    // this; a host that stalls threads now and then misses it for a key
    // without any file action, which the control round counts beside.
    static constexpr std::int64_t kSoundsWithinNs = 100'000'000;
    // A key the window kept waiting: a write on the window's thread held
    // them 6 to 12 s. No key may wait this long, however loaded the host.
    static constexpr std::int64_t kKeptWaitingNs = 600'000'000;
    static constexpr int kChooserShownMs = 20000;
    // Of a question's three buttons, the first's middle is this far left of the box's.
    static constexpr int kFirstButtonLeftOfCentre = 100;

    // Presses and releases a key as a musician does, kKeysPerAction times
    // kKeyEvery apart; the press times join `pressed`.
    void playKeys() {
        const auto began = Clock::now();
        for (int i = 0; i < kKeysPerAction; ++i) {
            std::this_thread::sleep_until(began + i * kKeyEvery);
            pressed.push_back(test::nowNanoseconds());
            xdotool("keydown x sleep 0.1 keyup x");
        }
    }

    // Waits for the chooser box with this title and takes the name it
    // suggests with Return.
    bool choose(const juce::String& title) const {
        if (!waitFor([&] { return windows->titled(title).has_value(); }, kChooserShownMs)) {
            screenshot("no_" + title.replaceCharacter(' ', '_'));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box takes the keys once shown
        return xdotool("key Return") && waitFor([&] { return !windows->titled(title).has_value(); }, kChooserShownMs);
    }

    // Opens the File menu from the FILE button and walks it with the keys.
    bool fileMenu(const std::string& keys) const {
        const juce::Point<int> at = onScreen(spots.file);
        if (!xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1")) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return xdotool("key --delay 120 " + keys);
    }

    // Each press from `first` to `end` matched to the first quantum after
    // it that applies a note: how many sounded later than kSoundsWithinNs,
    // how many waited kKeptWaitingNs or more, how many never did, and the latest.
    struct Heard {
        int late = 0;
        int keptWaiting = 0;
        int lost = 0;
        double slowest = 0;
    };
    Heard heard(const juce::File& probe, std::size_t first = 0, std::size_t end = SIZE_MAX) const {
        const std::vector<test::ProbeStamp> stamps = test::probeStage(probe, test::kProbeQuantumStage);
        Heard h;
        std::size_t next = 0;
        for (std::size_t i = 0; i < std::min(end, pressed.size()); ++i) {
            while (next < stamps.size() && stamps[next].nanoseconds < pressed[i]) ++next;
            if (next == stamps.size()) {
                h.lost += i >= first;
                continue;
            }
            const std::int64_t after = stamps[next++].nanoseconds - pressed[i];
            if (i < first) continue;
            h.slowest = std::max(h.slowest, after / 1e9);
            h.late += after > kSoundsWithinNs;
            h.keptWaiting += after >= kKeptWaitingNs;
        }
        return h;
    }

    std::vector<std::int64_t> pressed;
};

// Save As (the chooser's Save), Save, MIDI export and a style saved, each
// on a disk that takes 6 s a flush and a rename, with a key played every
// 0.75 s through each write and a pill clicked after: every press sounds
// within 0.1 s, no click waits 0.6 s, and every file is written in the end,
// one after the other. A signal's quit during the next Save names its file.
TEST_F(FileActionsOnASlowDisk, KeysSoundAndClicksShowWhileTheFileActionsWrite) {
    const juce::File probe = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_file_actions_probe.txt");
    probe.deleteFile();
    moreArguments = {"--note-probe", probe.getFullPathName().toStdString()};
    start("file_actions", {6000, false});
    // The musician clicks into the page first, which gives it the keys.
    const juce::Point<int> plain = onScreen(spots.plain);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(plain.x) + " " + std::to_string(plain.y) + " click 1"));
    const juce::File song = folder.getChildFile("disk/Untitled.lyrane");
    Clock::duration slowestClick{};
    const auto action = [&](const char* name, const std::function<bool()>& begin) {
        const std::size_t before = pressed.size();
        ASSERT_TRUE(begin()) << name;
        playKeys();
        const Clock::duration click = clickPill(static_cast<int>(pressed.size() / kKeysPerAction) % 4);
        slowestClick = std::max(slowestClick, click);
        screenshot(juce::String("file_action_") + name);
        std::printf("%s: %zu keys played, the click showed after %.2f s\n", name, pressed.size() - before,
                    secondsOf(click));
    };
    playKeys();  // the control round: no file action under way
    action("save_as", [&] { return xdotool("key ctrl+s") && choose("Save the project as"); });
    action("save", [&] { return xdotool("key ctrl+s"); });
    // New, Open..., Open Recent, Save, Save As..., Export MIDI...
    action("export", [&] { return fileMenu("Down Down Down Down Down Return") && choose("Export MIDI"); });
    // The Styles submenu; from its first entry up past Show styles folder
    // (and Restore factory style, disabled) to Save current sounds as new style...
    action("style", [&] { return fileMenu("Up Right Up Up Return") && choose("Save style"); });

    // The writes, one at a time, end in their own time.
    const juce::File written[] = {song, folder.getChildFile("disk/Untitled.mid"),
                                  folder.getChildFile("disk/Styles/My style 1.json")};
    for (const juce::File& file : written)
        EXPECT_TRUE(waitFor([&] { return file.existsAsFile(); }, kEndedMs)) << file.getFullPathName();
    screenshot("file_actions_written");
    // A signal's quit while a Save is written ends within the bound and
    // names the file it could not write.
    ASSERT_TRUE(xdotool("key ctrl+s"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto signalled = Clock::now();
    program->signal(SIGTERM);
    const Clock::duration ended = endedAfter(signalled);
    std::printf("SIGTERM during a Save: ended after %.1f s, %s\n", secondsOf(ended), program->state().c_str());
    EXPECT_LT(ended, kQuitEnds);
    EXPECT_TRUE(hasLineStarting(
        said, "Lyrane 8 ended on SIGTERM without keeping the work: could not write the file " + song.getFullPathName()))
        << said.loadFileAsString();
    const Heard h = heard(probe, kKeysPerAction);
    const Heard calm = heard(probe, 0, kKeysPerAction);
    std::printf(
        "%zu keys on a 6 s disk during the file actions: %d later than 0.1 s (%d of %d without one), "
        "%d lost, the slowest after %.2f s; the slowest click %.2f s\n",
        pressed.size() - kKeysPerAction, h.late, calm.late, kKeysPerAction, h.lost, h.slowest, secondsOf(slowestClick));
    EXPECT_EQ(h.lost + h.keptWaiting, 0) << "keys never heard or kept waiting; the slowest after " << h.slowest << " s";
    // Four times the control's keys: late ones beyond its share are the actions'.
    EXPECT_LE(h.late, 4 * calm.late + 1) << "keys later than 0.1 s";
    EXPECT_LT(slowestClick, std::chrono::milliseconds(600));
}

// A key held while a write fails on a disk that refuses every rename: the
// box that says the work is not kept comes up without taking the keys, so
// the held key stays held, the keys played meanwhile sound, and a click on
// the page is taken, until the musician closes the box.
TEST_F(FileActionsOnASlowDisk, TheNotKeptBoxTakesNoKeyFromAMusicianHoldingOne) {
    const juce::File probe = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_not_kept_probe.txt");
    probe.deleteFile();
    moreArguments = {"--note-probe", probe.getFullPathName().toStdString()};
    start("not_kept_keys", {0, true});
    const bool shownAtStart = windows->titled(kNotKept).has_value();
    const juce::Point<int> plain = onScreen(spots.plain);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(plain.x) + " " + std::to_string(plain.y) + " click 1"));
    ASSERT_TRUE(xdotool("keydown c"));
    // A change while the key is held: the next writes of the work fail.
    clickPill(2);
    ASSERT_TRUE(waitFor([this] { return windows->titled(kNotKept).has_value(); }, kShownMs)) << "no box";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(program->xDisplay(), &focused, &revert);
    screenshot("not_kept_while_held");
    playKeys();
    const Clock::duration click = clickPill(1);
    ASSERT_TRUE(xdotool("keyup c"));
    std::printf("the box up%s: the keys went to %s, %zu keys played, the click showed after %.2f s\n",
                shownAtStart ? " (from the start)" : "", focused == page ? "the page" : "another window",
                pressed.size(), secondsOf(click));
    EXPECT_EQ(focused, page) << "the box took the keys";
    EXPECT_LT(click, std::chrono::milliseconds(600));
    program->signal(SIGTERM);
    endedAfter(Clock::now());
    const Heard h = heard(probe);
    std::printf("%zu keys with the box up: %d later than 0.1 s, %d lost, the slowest after %.2f s\n", pressed.size(),
                h.late, h.lost, h.slowest);
    EXPECT_EQ(h.lost + h.keptWaiting, 0);
}

// A close on a disk that cannot keep the work within the bound asks; the
// answer Save As... and the chooser's Save write the project off the window,
// and the program ends within the bound begun at that Save, naming on
// standard error what it could not write, on a 6 s disk as on one that
// takes 300 s (where it used to wait for the write, or for ever).
TEST_F(FileActionsOnASlowDisk, SaveAsFromTheQuitsQuestionEndsWithinTheBoundWhateverTheDisk) {
    for (const int flushMs : {6000, 300000}) {
        SCOPED_TRACE(flushMs);
        start("quit_save_as_" + std::to_string(flushMs), {flushMs, false});
        ASSERT_LT(clickPill(2), kClickShows);
        std::this_thread::sleep_for(kCloseAfter);
        closeWithKeys();
        ASSERT_TRUE(waitFor([&] { return windows->titled(kQuestion).has_value() || program->exited(0); }, kEndedMs))
            << "neither asked nor ended: " << program->state();
        ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        screenshot("quit_save_as_question");
        // The first of the three buttons, left of the middle one.
        const auto box = windows->titled(kQuestion);
        ASSERT_TRUE(box);
        const juce::Rectangle<int> bounds = windows->bounds(*box);
        const int row = bounds.getY() + static_cast<int>(bounds.getHeight() * kButtonRowBottom) - kButtonHalfHeight;
        ASSERT_TRUE(xdotool("mousemove " + std::to_string(bounds.getCentreX() - kFirstButtonLeftOfCentre) + " " +
                            std::to_string(row) + " click 1"))
            << "Save As...";
        ASSERT_TRUE(waitFor([&] { return windows->titled("Save the project as").has_value(); }, kChooserShownMs));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto answered = Clock::now();
        ASSERT_TRUE(xdotool("key Return")) << "the chooser's Save";
        const Clock::duration ended = endedAfter(answered);
        std::printf("Save As... from the question on a %d s disk: ended %.1f s after the chooser's Save, %s\n",
                    flushMs / 1000, secondsOf(ended), program->state().c_str());
        EXPECT_LT(ended, kQuitEnds);
        EXPECT_EQ(program->exitCode(), 1) << program->state();
        EXPECT_TRUE(hasLineStarting(said, "Lyrane 8 ended without keeping the work: could not write the file " +
                                              folder.getChildFile("disk/Untitled.lyrane").getFullPathName()))
            << said.loadFileAsString();
        EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
        OnASlowDisk::ended();

        // The next start, on a quick disk, finds the save's temporary whole,
        // puts it in place as the project (there was none) and names it; it
        // was found by nothing, and Open did not list it. The page shows the
        // newest work the storage file and the recovery copy hold: on the 6 s
        // disk the click, written while the question waited; on the 300 s
        // disk, where neither was ever written, the work before it, the
        // click being in the project named.
        const juce::File song = folder.getChildFile("disk/Untitled.lyrane");
        const juce::File temporary = song.getSiblingFile("Untitled.lyrane.tmp");
        start("quit_save_as_" + std::to_string(flushMs), {0, false}, flushMs < 10000 ? kMainTitle + " *" : kMainTitle,
              true);
        ASSERT_FALSE(HasFatalFailure()) << said.loadFileAsString();
        EXPECT_TRUE(hasLineStarting(said, "",
                                    "An unfinished save of " + song.getFullPathName() + " was found in " +
                                        temporary.getFullPathName() + "; " + song.getFullPathName() +
                                        " was not there, and it is that file now."))
            << said.loadFileAsString();
        EXPECT_EQ(projectActiveSlot(song), 2) << "the newest work";
        EXPECT_FALSE(temporary.exists());
        OnASlowDisk::ended();
    }
}

}  // namespace
}  // namespace lr8::app
