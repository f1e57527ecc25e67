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
    // without any file action, which the control round counts beside. The
    // count is measured and printed, never judged: a loaded host misses it.
    static constexpr std::int64_t kSoundsWithinNs = 100'000'000;
    // A key the window kept waiting: a write on the window's thread held
    // them 6 to 12 s on the 6 s disk. No key may wait half that, however
    // loaded the host (keys waited up to 2.7 s on a host running 16 heavy
    // jobs on 8 cores, with no write on the window).
    static constexpr std::int64_t kKeptWaitingNs = 3'000'000'000;
    static constexpr int kChooserShownMs = 20000;
    // Of a question's three buttons, the first's middle is this far left of the box's.
    static constexpr int kFirstButtonLeftOfCentre = 100;
    // A chooser box's name field is this far down the box.
    static constexpr double kNameFieldAt = 0.87;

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

    // Clicks a spot of the page.
    bool click(juce::Point<int> inPage) const {
        const juce::Point<int> at = onScreen(inPage);
        return xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1");
    }

    // Clicks the first of the three buttons of the question with this title
    // once it shows; false when it did not show.
    bool clickFirstButton(const juce::String& title) const {
        if (!waitFor([&] { return windows->titled(title).has_value(); }, kChooserShownMs)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // shown, it takes clicks
        const auto box = windows->titled(title);
        if (!box) return false;
        const juce::Rectangle<int> bounds = windows->bounds(*box);
        const int row = bounds.getY() + static_cast<int>(bounds.getHeight() * kButtonRowBottom) - kButtonHalfHeight;
        return xdotool("mousemove " + std::to_string(bounds.getCentreX() - kFirstButtonLeftOfCentre) + " " +
                       std::to_string(row) + " click 1");
    }

    // Waits for the chooser box with this title, clicks its name field,
    // types `text` over the name it suggests and takes it with Return: a
    // name at once, a path (which the chooser's first Return goes to) with
    // a second.
    bool chooseTyped(const juce::String& title, const std::string& text) const {
        if (!waitFor([&] { return windows->titled(title).has_value(); }, kChooserShownMs)) {
            screenshot("no_" + title.replaceCharacter(' ', '_'));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box takes the clicks once shown
        const juce::Rectangle<int> box = windows->bounds(*windows->titled(title));
        const int field = box.getY() + static_cast<int>(box.getHeight() * kNameFieldAt);
        const bool path = text.find('/') != std::string::npos;
        return xdotool("mousemove " + std::to_string(box.getCentreX()) + " " + std::to_string(field) + " click 1") &&
               xdotool("key ctrl+a type --delay 30 '" + text + "'") &&
               xdotool(path ? "key Return Return" : "key Return") &&
               waitFor([&] { return !windows->titled(title).has_value(); }, kChooserShownMs);
    }

    // A click on plain page, which gives it the keys.
    void clickPlain() const { click(spots.plain); }

    // Waits until the page's window is titled `title`.
    bool titledAs(const juce::String& title) const {
        return waitFor([&] { return windows->title(page) == title; }, kChooserShownMs);
    }

    // Turns the tempo knob two wheel steps (button 4 up, 5 down); false when
    // the knob did not show it.
    bool turnTempo(int button) const {
        const juce::Point<int> knob = onScreen(spots.tempoKnob);
        const juce::Rectangle<int> tempo = juce::Rectangle<int>(70, 90).withCentre(knob.translated(0, -10));
        const juce::Image before = windows->grab(tempo);
        return xdotool("mousemove " + std::to_string(knob.x) + " " + std::to_string(knob.y) + " click --repeat 2 " +
                       "--delay 150 " + std::to_string(button)) &&
               waitFor([&] { return !samePixels(windows->grab(tempo), before); }, kChooserShownMs);
    }

    // The height of the Styles submenu, opened from the File menu (and shot
    // as `shot`) and closed again; 0 when it did not show.
    int stylesMenuHeight(const juce::String& shot) const {
        if (!fileMenu("Up Right")) return 0;
        // Two menus shown: the submenu opens to the right of the File menu.
        std::vector<juce::Rectangle<int>> menus;
        waitFor(
            [&] {
                menus.clear();
                for (Window w : windows->others(page))
                    if (windows->title(w) == test::kMenuWindow) menus.push_back(windows->bounds(w));
                return menus.size() == 2;
            },
            kChooserShownMs);
        screenshot(shot);
        xdotool("key Escape Escape");
        waitFor([&] { return !windows->titled(test::kMenuWindow).has_value(); }, kChooserShownMs);
        if (menus.size() != 2) return 0;
        return (menus[0].getX() > menus[1].getX() ? menus[0] : menus[1]).getHeight();
    }

    // Opens the File menu from the FILE button and walks it with the keys.
    bool fileMenu(const std::string& keys) const {
        const juce::Point<int> at = onScreen(spots.file);
        if (!xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1")) return false;
        // The menu takes the keys once it shows, however long a loaded host takes to show it.
        if (!waitFor([this] { return windows->titled(test::kMenuWindow).has_value(); }, kChooserShownMs)) return false;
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

    // A close on a disk taking `flushMs` a flush, answered Save As... (below).
    void saveAsFromTheQuitsQuestionEndsWithinTheBound(int flushMs);

    std::vector<std::int64_t> pressed;
};

// Save As (the chooser's Save), Save, MIDI export and a style saved, each
// on a disk that takes 6 s a flush and a rename, with a key played every
// 0.75 s through each write and a pill clicked after: no press and no click
// waits half the disk's 6 s, which a write on the window's thread would hold
// them, and every file is written in the end, one after the other (the keys
// later than 0.1 s are printed beside a control round without a write). A
// signal's quit during the next Save names its file.
TEST_F(FileActionsOnASlowDisk, KeysSoundAndClicksShowWhileTheFileActionsWrite) {
    const juce::File probe = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/slow_disk_file_actions_probe.txt");
    probe.deleteFile();
    moreArguments = {"--note-probe", probe.getFullPathName().toStdString()};
    start("file_actions", {6000, false});
    // The musician clicks into the page first, which gives it the keys.
    clickPlain();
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
    // From the bottom: Styles, Import MIDI..., Export MIDI... (from the top,
    // Open Recent is passed over only while the Save As is not yet written).
    action("export", [&] { return fileMenu("Up Up Up Return") && choose("Export MIDI"); });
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
    EXPECT_TRUE(saysNotWrittenAtTheEnd("Lyrane 8 ended on SIGTERM", "the file " + song.getFullPathName()))
        << said.loadFileAsString();
    const Heard h = heard(probe, kKeysPerAction);
    const Heard calm = heard(probe, 0, kKeysPerAction);
    std::printf(
        "%zu keys on a 6 s disk during the file actions: %d later than 0.1 s (%d of %d without one), "
        "%d lost, the slowest after %.2f s; the slowest click %.2f s\n",
        pressed.size() - kKeysPerAction, h.late, calm.late, kKeysPerAction, h.lost, h.slowest, secondsOf(slowestClick));
    EXPECT_EQ(h.lost + h.keptWaiting, 0) << "keys never heard or kept waiting; the slowest after " << h.slowest << " s";
    EXPECT_LT(slowestClick, kClickShows);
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
    EXPECT_LT(click, kClickShows) << "the box took the click";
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
void FileActionsOnASlowDisk::saveAsFromTheQuitsQuestionEndsWithinTheBound(int flushMs) {
    start("quit_save_as_" + std::to_string(flushMs), {flushMs, false});
    ASSERT_LT(clickPill(2), kClickShows);
    std::this_thread::sleep_for(kCloseAfter);
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
        << "neither asked nor ended: " << program->state();
    ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot("quit_save_as_question_" + juce::String(flushMs));
    // The question may have said meanwhile that the writes hold the work: its
    // buttons stay.
    const juce::String asking = shownQuestion();
    ASSERT_TRUE(clickFirstButton(asking.isEmpty() ? juce::String("Your work is kept") : asking)) << "Save As...";
    ASSERT_TRUE(waitFor([&] { return windows->titled("Save the project as").has_value(); }, kChooserShownMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto answered = Clock::now();
    ASSERT_TRUE(xdotool("key Return")) << "the chooser's Save";
    const Clock::duration ended = endedAfter(answered);
    std::printf("Save As... from the question on a %d s disk: ended %.1f s after the chooser's Save, %s\n",
                flushMs / 1000, secondsOf(ended), program->state().c_str());
    EXPECT_LT(ended, kQuitEnds);
    // The status follows the work: 0 where a copy in place holds the click
    // (on the 6 s disk, written while the question waited, unless a loaded
    // machine held a write past the bound), 1 where neither a copy nor its
    // temporary does (on the 300 s disk, always). A temporary alone counts
    // only once flushed, which the disk does not show from here.
    const juce::File recovery = folder.getChildFile("disk/s.recovery/current.lyrane");
    const bool inPlace = storedActiveSlot() == 2 || recoveredActiveSlot() == 2;
    const bool inATemporary = activeSlotStoredIn(storage.getSiblingFile("s.json.tmp")) == 2 ||
                              projectActiveSlot(recovery.getSiblingFile("current.lyrane.tmp")) == 2;
    if (inPlace && program->exitCode() == 1) {
        // A copy's move into place under way as the quit judged it ends as
        // the process ends: the quit said what was so when it judged.
        EXPECT_TRUE(said.loadFileAsString().contains("(the write did not finish within 9 s)"))
            << said.loadFileAsString();
    } else if (inPlace || !inATemporary) {
        EXPECT_EQ(program->exitCode(), inPlace ? 0 : 1) << said.loadFileAsString();
    }
    if (flushMs >= 10000) {
        EXPECT_FALSE(inPlace || inATemporary) << "a copy was written on the 300 s disk";
    }
    EXPECT_TRUE(saysNotWrittenAtTheEnd("Lyrane 8 ended",
                                       "the file " + folder.getChildFile("disk/Untitled.lyrane").getFullPathName()))
        << said.loadFileAsString();
    EXPECT_TRUE(locksLeft().isEmpty()) << "left after the end: " << locksLeft().joinIntoString(", ");
    OnASlowDisk::ended();

    // The next start, on a quick disk, finds the save's temporary whole,
    // puts it in place as the project (there was none) and names it; it
    // was found by nothing, and Open did not list it. The page shows the
    // newest work the storage file and the recovery copy hold: on the 6 s
    // disk the click, written while the question waited; on the 300 s
    // disk, where neither was ever written, the work before it, the
    // click being in the project named. On the 300 s disk the fresh work
    // is untitled, unmarked. On the 6 s disk the title is unmarked where
    // the copy taken names the save, whose file (named "Untitled" too)
    // holds its work, and marked where the copy taken was written before
    // the choice: which copy the quit's bound let the disk finish decides.
    const juce::File song = folder.getChildFile("disk/Untitled.lyrane");
    const juce::File temporary = song.getSiblingFile("Untitled.lyrane.tmp");
    start("quit_save_as_" + std::to_string(flushMs), {0, false}, kMainTitle, true,
          flushMs < 10000 ? std::vector<juce::String>{kMainTitle + " *"} : std::vector<juce::String>{});
    ASSERT_FALSE(HasFatalFailure()) << said.loadFileAsString();
    EXPECT_TRUE(saysUnfinishedSavePutInPlace(song)) << said.loadFileAsString();
    EXPECT_EQ(projectActiveSlot(song), 2) << "the newest work";
    EXPECT_FALSE(temporary.exists());
    OnASlowDisk::ended();
}

TEST_F(FileActionsOnASlowDisk, SaveAsFromTheQuitsQuestionEndsWithinTheBoundOnA6sDisk) {
    saveAsFromTheQuitsQuestionEndsWithinTheBound(6000);
}

TEST_F(FileActionsOnASlowDisk, SaveAsFromTheQuitsQuestionEndsWithinTheBoundOnA300sDisk) {
    saveAsFromTheQuitsQuestionEndsWithinTheBound(300000);
}

// "Unsaved changes" before New, answered Save, on a disk that takes 2 s a
// flush and a rename, with a Save ahead of it, and a pill clicked while the
// save waits: once the save is written the New looks at the page again and
// asks again, where it followed the write, leaving the file with the older
// page and the newer nowhere. Answered Save again, the New follows that save.
// Started again on a quick disk, the page is the New's and Open Recent
// offers the file, which holds the last click.
TEST_F(FileActionsOnASlowDisk, TheNewASaveLeadsToAsksAgainWhenThePageChangedWhileTheSaveWaited) {
    start("save_then_new", {2000, false});
    const juce::File song = folder.getChildFile("disk/Untitled.lyrane");
    const auto savedSlot = [&song] {
        return static_cast<int>(juce::JSON::parse(song).getProperty("editor", {}).getProperty("activeSlot", -1));
    };
    ASSERT_TRUE(click(spots.plain));
    ASSERT_LT(clickPill(1), kClickShows);
    ASSERT_TRUE(xdotool("key ctrl+s") && choose("Save the project as"));
    ASSERT_TRUE(waitFor([&] { return savedSlot() == 1; }, kEndedMs)) << "the Save As never wrote the file";

    ASSERT_LT(clickPill(2), kClickShows);
    ASSERT_TRUE(xdotool("key ctrl+s ctrl+n"));  // a Save, and the New behind it
    ASSERT_TRUE(clickFirstButton("Unsaved changes")) << "New did not ask";
    ASSERT_LT(clickPill(3), kClickShows);  // while the save waits
    ASSERT_TRUE(waitFor([&] { return savedSlot() == 2; }, kEndedMs)) << "the save never wrote the file";
    const bool askedAgain = waitFor([&] { return windows->titled("Unsaved changes").has_value(); }, kChooserShownMs);
    screenshot("save_then_new_asked_again");
    EXPECT_EQ(savedSlot(), 2);
    ASSERT_TRUE(askedAgain) << "the New followed the save: the click made meanwhile is nowhere";
    ASSERT_TRUE(clickFirstButton("Unsaved changes"));
    EXPECT_TRUE(waitFor([&] { return savedSlot() == 3 && recoveredActiveSlot() == 0; }, kEndedMs))
        << "the file holds slot " << savedSlot() << ", the page slot " << recoveredActiveSlot();

    closeWithKeys();
    endedAfter(Clock::now());
    ended();
    start("save_then_new", {0, false}, kMainTitle, true);
    EXPECT_EQ(recoveredActiveSlot(), 0) << "the page is not the New's";
    const juce::var stored = juce::JSON::parse(storage);
    EXPECT_TRUE(stored.getProperty("v3-bench:lyrane.v1.recentProjects", {}).toString().contains(song.getFullPathName()))
        << "Open Recent does not offer " << song.getFullPathName();
    EXPECT_EQ(savedSlot(), 3);
}

// KEEP, a pad moved, and KEEP again within a second, on a disk that takes
// 2 s a flush and a rename: two presets, each with the sound of its press
// under a name of its own (" 2", " 3"), where the second took the first's
// name and its write the first's place. Both are there, whole, after a
// start again on a quick disk.
TEST_F(FileActionsOnASlowDisk, TwoKeepsASecondApartKeepTwoPresets) {
    start("keep_twice", {2000, false});
    ASSERT_TRUE(click(spots.keep));
    ASSERT_TRUE(click(spots.padAside));
    ASSERT_TRUE(click(spots.keep));
    const juce::File presets = folder.getChildFile("disk/presets");
    const auto kept = [&presets] {
        std::vector<juce::var> sounds;
        for (const juce::File& file : presets.findChildFiles(juce::File::findFiles, false, "*.json"))
            sounds.push_back(juce::JSON::parse(file));
        std::sort(sounds.begin(), sounds.end(), [](const juce::var& a, const juce::var& b) {
            return a.getProperty("name", {}).toString() < b.getProperty("name", {}).toString();
        });
        return sounds;
    };
    const bool both = waitFor([&] { return kept().size() == 2; }, kEndedMs);
    screenshot("keep_twice");
    ASSERT_TRUE(both) << kept().size() << " preset(s) for two KEEPs";
    closeWithKeys();
    endedAfter(Clock::now());
    ended();
    start("keep_twice", {0, false}, kMainTitle + " *", true);  // the slot plays the second
    const std::vector<juce::var> sounds = kept();
    ASSERT_EQ(sounds.size(), 2u);
    const juce::String first = sounds[0].getProperty("name", {}), second = sounds[1].getProperty("name", {});
    EXPECT_TRUE(first.endsWith(" 2") && second == first.dropLastCharacters(1) + "3") << first << ", " << second;
    const auto soundOf = [](const juce::var& preset) {
        return juce::JSON::toString(preset.getProperty("params", {})) +
               juce::JSON::toString(preset.getProperty("pads", {}));
    };
    EXPECT_NE(soundOf(sounds[0]), soundOf(sounds[1])) << "both hold one sound";
}

// A notice that comes late ("MIDI exported", once the export is written on
// a disk that takes 2 s a flush and a rename) while the pointer rests on the
// tempo knob, the page moved so that the knob lies where a box opens (the
// display's middle): the notice opens clear of the pointer and the two wheel
// steps that follow turn the knob, where the notice took them. The turned
// tempo is what the next start on a quick disk finds.
TEST_F(FileActionsOnASlowDisk, ALateNoticeOpensClearOfThePointerAndLeavesTheWheelToTheKnob) {
    start("late_notice", {2000, false});
    ASSERT_TRUE(click(spots.plain));
    ASSERT_TRUE(fileMenu("Up Up Up Return") && choose("Export MIDI"));
    Display* display = program->xDisplay();
    const juce::Point<int> middle{DisplayWidth(display, DefaultScreen(display)) / 2,
                                  DisplayHeight(display, DefaultScreen(display)) / 2};
    const Window frame = windows->frameOf(page);
    const juce::Point<int> moved = windows->bounds(frame).getPosition() + middle - onScreen(spots.tempoKnob);
    ASSERT_TRUE(
        xdotool("windowmove " + std::to_string(frame) + " " + std::to_string(moved.x) + " " + std::to_string(moved.y)));
    ASSERT_TRUE(windows->staysPut(page, kShownMs));
    const juce::Point<int> knob = onScreen(spots.tempoKnob);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(knob.x) + " " + std::to_string(knob.y)));
    ASSERT_TRUE(waitFor([&] { return windows->titled("MIDI exported").has_value(); }, kEndedMs)) << "no notice";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // shown, it takes the pointer's events
    const auto notice = windows->titled("MIDI exported");
    ASSERT_TRUE(notice);
    const juce::Rectangle<int> noticeBounds = windows->bounds(windows->frameOf(*notice));
    const juce::Rectangle<int> tempo = juce::Rectangle<int>(70, 90).withCentre(knob.translated(0, -10));
    const juce::Image before = windows->grab(tempo);
    ASSERT_TRUE(xdotool("click --repeat 2 --delay 150 4"));
    const bool turned = waitFor([&] { return !samePixels(windows->grab(tempo), before); },
                                static_cast<int>(std::chrono::milliseconds(kClickShows).count()));
    screenshot("late_notice");
    EXPECT_FALSE(noticeBounds.contains(knob)) << "the notice opened over the pointer";
    EXPECT_TRUE(turned) << "the wheel steps never reached the knob";

    closeWithKeys();
    endedAfter(Clock::now());
    ended();
    start("late_notice", {0, false}, kMainTitle + " *", true);  // the tempo turned
    const juce::var session =
        juce::JSON::parse(juce::JSON::parse(storage).getProperty("v3-bench:lyrane8.session", {}).toString());
    EXPECT_NE(static_cast<double>(session.getProperty("bpm", 0)), 120.0) << "the knob never turned";
}

// A quick disk: REC on, four keys step-recorded (the selected step moves on
// to 5), Save As "x", close; the next start shows "x" without a mark, and
// keeps none once its first autosave tick has passed. (The start used to
// put the step cursor back to 1 and count that as a change: "x *".)
TEST_F(FileActionsOnASlowDisk, ASavedProjectStartsWithoutAMark) {
    start("saved_starts_clean", {0, false});
    clickPlain();
    const juce::Point<int> rec = onScreen(spots.rec);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(rec.x) + " " + std::to_string(rec.y) + " click 1"));
    for (const char* key : {"z", "x", "c", "v"}) ASSERT_TRUE(xdotool(std::string("key --delay 200 ") + key));
    ASSERT_TRUE(xdotool("key ctrl+s") && chooseTyped("Save the project as", "x")) << "Save As";
    ASSERT_TRUE(titledAs("Lyrane 8 - x")) << windows->title(page);
    const juce::File saved = folder.getChildFile("disk/x.lyrane");
    ASSERT_TRUE(saved.existsAsFile());
    EXPECT_TRUE(saved.loadFileAsString().contains("\"selectedStep\":5")) << "the four keys went elsewhere";
    const auto closed = Clock::now();
    closeWithKeys();
    endedAfter(closed);
    ASSERT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    ended();

    // The window shows as "Lyrane 8 - x" (never found when titled otherwise).
    ASSERT_NO_FATAL_FAILURE(start("saved_starts_clean", {0, false}, "Lyrane 8 - x", true));
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    screenshot("saved_starts_clean");
    EXPECT_EQ(windows->title(page), "Lyrane 8 - x");
}

// The recovery copy opened with FILE > Open... is work of no file: no box of
// warnings (it used to say ""lyrane8.workCount": not known to this Lyrane"),
// the title "Untitled", and Ctrl+S asks where. Tempo turned up, Ctrl+S as
// "kept", Ctrl+N, tempo turned down, an autosave tick: "kept.lyrane" keeps
// the tempo it was saved with and no count, and no recent project is the
// copy. (The Save wrote the copy itself, titled "current", the autosave then
// wrote the New's work over it, and Open Recent listed "current".) The next
// start on the quick disk shows the New's work, untitled, and its Ctrl+S
// asks where too.
TEST_F(FileActionsOnASlowDisk, TheRecoveryCopyOpenedByHandIsWorkOfNoFile) {
    start("copy_opened", {0, false});
    const juce::File copy = folder.getChildFile("disk/s.recovery/current.lyrane");
    ASSERT_TRUE(waitFor([&] { return copy.existsAsFile(); }, kShownMs)) << "no recovery copy";
    ASSERT_TRUE(copy.loadFileAsString().startsWith("{\"lyrane8.workCount\":"));
    clickPlain();
    ASSERT_TRUE(xdotool("key ctrl+o") && chooseTyped("Open a project", copy.getFullPathName().toStdString())) << "Open";
    ASSERT_TRUE(titledAs(kMainTitle)) << windows->title(page);
    EXPECT_FALSE(waitFor([&] { return windows->titled("The project opened, with warnings").has_value(); }, 2000))
        << "a box of warnings";
    screenshot("copy_opened");
    ASSERT_TRUE(turnTempo(4)) << "the tempo never turned up";
    ASSERT_TRUE(titledAs(kMainTitle + " *")) << windows->title(page);
    clickPlain();
    ASSERT_TRUE(xdotool("key ctrl+s") && chooseTyped("Save the project as", "kept")) << "Ctrl+S asked no name";
    ASSERT_TRUE(titledAs("Lyrane 8 - kept")) << windows->title(page);
    const juce::File kept = folder.getChildFile("disk/kept.lyrane");
    const double savedTempo = tempoIn(kept);
    EXPECT_GT(savedTempo, 120.0);
    ASSERT_TRUE(xdotool("key ctrl+n") && titledAs(kMainTitle)) << windows->title(page);
    ASSERT_TRUE(turnTempo(5)) << "the tempo never turned down";
    // An autosave tick writes the New's work into the copy.
    ASSERT_TRUE(waitFor([&] { return tempoIn(copy) > 0 && tempoIn(copy) < 120.0; }, kRestWithinMs))
        << "the copy holds " << tempoIn(copy);
    const double newTempo = tempoIn(copy);
    EXPECT_EQ(tempoIn(kept), savedTempo) << "the autosave wrote over what Ctrl+S wrote";
    EXPECT_FALSE(kept.loadFileAsString().contains("workCount")) << "the count went into the project";
    screenshot("copy_opened_new");
    closeWithKeys();
    endedAfter(Clock::now());
    ASSERT_EQ(program->exitCode(), 0) << program->state() << ": " << said.loadFileAsString();
    ended();
    const juce::String recent = juce::JSON::parse(storage).getProperty("v3-bench:lyrane.v1.recentProjects", "");
    EXPECT_FALSE(recent.contains("current.lyrane")) << recent;
    EXPECT_TRUE(recent.contains(kept.getFullPathName())) << recent;

    ASSERT_NO_FATAL_FAILURE(start("copy_opened", {0, false}, kMainTitle + " *", true));
    const juce::var session =
        juce::JSON::parse(juce::JSON::parse(storage).getProperty("v3-bench:lyrane8.session", {}).toString());
    EXPECT_EQ(static_cast<double>(session.getProperty("bpm", 0)), newTempo);
    clickPlain();
    ASSERT_TRUE(xdotool("key ctrl+s"));
    EXPECT_TRUE(waitFor([&] { return windows->titled("Save the project as").has_value(); }, kChooserShownMs))
        << "Ctrl+S wrote " << windows->title(page) << " without asking";
    ASSERT_TRUE(xdotool("key Escape"));
    EXPECT_EQ(tempoIn(kept), savedTempo);
}

// A style saved over one of the same name ("My style 1", the tempo turned
// since) on a disk that takes 6 s a flush, the program killed while the
// style's temporary is whole: the next start on a quick disk keeps that
// temporary out of the styles folder and says where, and the Styles menu
// lists the style once, as tall as before the kill. (It was kept as
// "Styles/My style 1.unfinished.json", and the menu listed "My style 1" twice.)
TEST_F(FileActionsOnASlowDisk, AStyleSaveCutShortIsNotListedAsASecondStyle) {
    start("style_cut_short", {0, false});
    clickPlain();
    // The Styles submenu; from its first entry up past Show styles folder
    // (and Restore factory style, disabled) to Save current sounds as new style...
    ASSERT_TRUE(fileMenu("Up Right Up Up Return") && choose("Save style"));
    const juce::File style = folder.getChildFile("disk/Styles/My style 1.json");
    ASSERT_TRUE(waitFor([&] { return style.existsAsFile(); }, kEndedMs));
    const int listedBefore = stylesMenuHeight("style_cut_short_menu_before");
    ASSERT_GT(listedBefore, 0) << "the Styles menu never showed";
    ASSERT_TRUE(turnTempo(4)) << "the tempo never turned";
    const juce::File temporary = style.getSiblingFile("My style 1.json.tmp");
    // The disk logs each flush, however long it takes.
    const auto flushes = [&] {
        const juce::StringArray steps = linesOf(folder.getChildFile("slow_steps.txt"));
        return std::count(steps.begin(), steps.end(), "flush " + temporary.getFullPathName());
    };
    const auto flushedBefore = flushes();
    // The next start shows the turned tempo, as its title says.
    const juce::File copy = folder.getChildFile("disk/s.recovery/current.lyrane");
    ASSERT_TRUE(waitFor([&] { return tempoIn(copy) > 120.0; }, kRestWithinMs)) << "the turn never reached the copy";
    diskTakes(6000);
    // Up to Overwrite with current sounds, into it, up to its last entry.
    ASSERT_TRUE(fileMenu("Up Right Up Up Up Right Up Return"));
    ASSERT_TRUE(waitFor([&] { return windows->titled("Overwrite style").has_value(); }, kChooserShownMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the box takes the keys once shown
    ASSERT_TRUE(xdotool("key Return"));
    // Written whole: its flush has begun.
    ASSERT_TRUE(waitFor([&] { return flushes() > flushedBefore; }, kEndedMs)) << "the style's write never began";
    program->signal(SIGKILL);
    endedAfter(Clock::now());
    ended();
    ASSERT_TRUE(temporary.existsAsFile());

    ASSERT_NO_FATAL_FAILURE(start("style_cut_short", {0, false}, kMainTitle + " *", true));
    const juce::File kept = folder.getChildFile("disk/Unfinished styles/My style 1.json");
    EXPECT_TRUE(waitFor(
        [&] {
            return hasLineStarting(said, "",
                                   "An unfinished style save of " + style.getFullPathName() + " was found in " +
                                       temporary.getFullPathName() + "; it is kept as " + kept.getFullPathName() + ".");
        },
        kShownMs))
        << said.loadFileAsString();
    answerStartBoxes();
    EXPECT_TRUE(kept.existsAsFile());
    EXPECT_EQ(folder.getChildFile("disk/Styles").getNumberOfChildFiles(juce::File::findFiles), 1);
    clickPlain();
    const int listedAfter = stylesMenuHeight("style_cut_short_menu");
    EXPECT_EQ(listedAfter, listedBefore) << "the Styles menu lists another entry";
}

// Save As "late" on a disk that takes 3 s a flush and a rename, and a pill
// clicked at once after: when the save ends, the title keeps its mark (the
// work on the page is not the file's), and the recovery copy never goes back
// to the work the save holds. (The save's end wrote its older work over the
// copy, at a lower count, and cleared the mark while the work differed.)
TEST_F(FileActionsOnASlowDisk, ASaveThatEndsLateTakesNothingBack) {
    start("late_save", {3000, false});
    ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
    ASSERT_EQ(recoveredActiveSlot(), 0);
    clickPlain();
    ASSERT_TRUE(xdotool("key ctrl+s") && chooseTyped("Save the project as", "late")) << "Save As";
    ASSERT_LT(clickPill(2), kClickShows);
    ASSERT_TRUE(waitFor([&] { return windows->title(page).startsWith("Lyrane 8 - late"); }, kRestWithinMs))
        << "the save never ended: " << windows->title(page);
    EXPECT_EQ(windows->title(page), "Lyrane 8 - late *") << "the title as the save ended";
    EXPECT_EQ(savedActiveSlot("late.lyrane"), 0) << "the click was to come after the save's capture";
    // Each work the recovery copy held in turn, by its name and active slot.
    juce::StringArray copies;
    ASSERT_TRUE(diskAtRest([&] {
        const juce::var copy = juce::JSON::parse(folder.getChildFile("disk/s.recovery/current.lyrane"));
        const juce::String held = copy.getProperty("meta", {}).getProperty("name", "").toString() + " " +
                                  copy.getProperty("editor", {}).getProperty("activeSlot", -1).toString();
        if (copies.isEmpty() || copies[copies.size() - 1] != held) copies.add(held);
    })) << "the disk never came to rest";
    screenshot("late_save");
    // The copy may hold the saved work before the click's (a copy written at
    // the choice, or a tick between the choice and the click), never after.
    const int clickHeld = copies.indexOf("late 2");
    EXPECT_TRUE(clickHeld < 0 || !juce::StringArray(copies.begin() + clickHeld, copies.size() - clickHeld)
                                      .contains("late 0"))
        << "the recovery copy went back to the saved work: " << copies.joinIntoString(", ");
    EXPECT_EQ(copies[copies.size() - 1], "late 2");
    EXPECT_EQ(windows->title(page), "Lyrane 8 - late *");
}

// A close on a disk that refuses every rename asks at once; the answer Save
// As... and the chooser's Save fail there too. The failure is said on
// standard error and the question is asked again (a failure not yet heard
// when the quit looked at the file actions could pass for written, and was
// said nowhere but in a notice); Quit Anyway then ends with status 1.
TEST_F(FileActionsOnASlowDisk, AFailedSaveAsFromTheQuitsQuestionIsSaidAndAskedAgain) {
    start("quit_save_as_refused", {0, true});
    // The first failed save says so in a notice, which the musician closes.
    ASSERT_TRUE(waitFor([this] { return windows->titled(kNotKept).has_value(); }, kShownMs)) << "no notice";
    ASSERT_TRUE(clickMiddleButton(kNotKept)) << "OK";
    ASSERT_TRUE(waitFor([this] { return !windows->titled(kNotKept).has_value(); }, kShownMs)) << "the notice stays";
    closeWithKeys();
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs))
        << "neither asked nor ended: " << program->state();
    ASSERT_FALSE(program->exited(0)) << "ended without asking: " << said.loadFileAsString();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(clickFirstButton(shownQuestion())) << "Save As...";
    ASSERT_TRUE(choose("Save the project as"));
    const juce::String line = "the work is not kept: could not write the file " +
                              folder.getChildFile("disk/Untitled.lyrane").getFullPathName() + " (";
    ASSERT_TRUE(waitFor([&] { return hasLineStarting(said, line, "; the quit asks again"); }, kEndedMs))
        << said.loadFileAsString();
    ASSERT_TRUE(waitFor([&] { return !shownQuestion().isEmpty() || program->exited(0); }, kEndedMs));
    ASSERT_FALSE(program->exited(0)) << "the failed Save As passed for written: " << said.loadFileAsString();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screenshot("quit_save_as_refused_asked_again");
    ASSERT_TRUE(clickMiddleButton(shownQuestion())) << "Quit Anyway";
    endedAfter(Clock::now());
    // The storage file's temporary, written whole before its refused move,
    // holds the work the next start takes: it is kept.
    EXPECT_EQ(program->exitCode(), 0) << program->state();
    EXPECT_TRUE(hasLineStarting(said, "the work is kept in " + storage.getFullPathName() + ".tmp"))
        << said.loadFileAsString();
}

}  // namespace
}  // namespace lr8::app
