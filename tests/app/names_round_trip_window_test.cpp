#include "app/slow_disk.h"

// It calls the X library itself (through the fixture): compiled on its own,
// not batched with the other window tests.
#include <X11/Xlib.h>

#include <map>

// The round trip of names on a disk that takes 6 s a flush and a rename. The
// real program under a window manager has a project `a` with a change; the
// musician chooses (Save As b, Save, or New or Open c right behind a Save),
// turns the tempo once more, and the run ends at a moment of the save under
// way: a close answered as the quit's question offers, a quit signal, or a
// kill. The next start, on a quick disk, must name the file that holds what
// the musician last chose, mark it "*" only where the work moved on from
// that file, and Ctrl+S must write that file and no other.
//
// The last turn may honestly be lost on this disk: the quit's write of a copy
// waits behind the copy's write begun at the choice. Then the program must
// have said so (status 1, "without keeping the work"). A kill says nothing,
// and may lose it too, but never the name.

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

enum class Action { SaveAs, Save, New, Open };
enum class End { QuitAnyway, QuestionsSaveAs, UntilKept, Sigterm, Sigint, Sighup, Kill };
// Of the save the action begins: just after the choice (and the last turn),
// while its rename waits on the disk, or once its file holds the save.
enum class Moment { JustAfterTheChoice, MidWrite, InPlace };

struct Row {
    Action action;
    End end;
    Moment moment;
};

const juce::String kKept = "Your work is kept";
const juce::String kUnsaved = "Unsaved changes";
const juce::String kOpenChooser = "Open a project";
const juce::String kUntitled = "Untitled";

const char* nameOf(Action a) {
    switch (a) {
        case Action::SaveAs: return "Save As b";
        case Action::Save: return "Save";
        case Action::New: return "Save, New";
        case Action::Open: return "Save, Open c";
    }
    return "";
}

const char* nameOf(End e) {
    switch (e) {
        case End::QuitAnyway: return "close, Quit Anyway";
        case End::QuestionsSaveAs: return "close, Save As... q";
        case End::UntilKept: return "close, until kept";
        case End::Sigterm: return "SIGTERM";
        case End::Sigint: return "SIGINT";
        case End::Sighup: return "SIGHUP";
        case End::Kill: return "kill -9";
    }
    return "";
}

const char* nameOf(Moment m) {
    switch (m) {
        case Moment::JustAfterTheChoice: return "just after the choice";
        case Moment::MidWrite: return "mid-write";
        case Moment::InPlace: return "file in place";
    }
    return "";
}

int signalOf(End e) {
    switch (e) {
        case End::Sigterm: return SIGTERM;
        case End::Sigint: return SIGINT;
        case End::Sighup: return SIGHUP;
        case End::Kill: return SIGKILL;
        default: return 0;
    }
}

struct NamesRoundTrip : OnASlowDisk {
    // The tempos the musician had, each a turn of two wheel steps apart.
    struct Tempos {
        double fresh = 0;  // of new work, as the first start had it
        double a0 = 0;     // what a holds before the slow disk
        double a1 = 0;     // the change since, which a Save writes
        double c = 0;      // what c holds (Open)
        double last = 0;   // the last turn, after the choice
    };

    // The project files on the disk (not the recovery copy), by name, with their bytes.
    std::map<juce::String, juce::String> projectFiles() const {
        std::map<juce::String, juce::String> found;
        for (const juce::File& f : folder.getChildFile("disk").findChildFiles(juce::File::findFiles, false, "*.lyrane"))
            found[f.getFileNameWithoutExtension()] = f.loadFileAsString();
        return found;
    }

    int stepsTaken() const { return linesOf(folder.getChildFile("slow_steps.txt")).size(); }

    // The project files whose temporary was put in place since step `from`.
    juce::StringArray projectsRenamedSince(int from) const {
        const juce::StringArray steps = linesOf(folder.getChildFile("slow_steps.txt"));
        const juce::String disk = folder.getChildFile("disk").getFullPathName() + "/";
        juce::StringArray renamed;
        for (int i = from; i < steps.size(); ++i) {
            const juce::String path = steps[i].fromFirstOccurrenceOf("rename ", false, false);
            if (steps[i].startsWith("rename ") && path.startsWith(disk) && path.endsWith(".lyrane.tmp") &&
                !path.substring(disk.length()).containsChar('/'))
                renamed.addIfNotAlreadyThere(juce::File(path.dropLastCharacters(4)).getFileNameWithoutExtension());
        }
        return renamed;
    }

    // The quit's question, under any of its titles, once it shows.
    std::optional<juce::String> questionShown() const {
        if (const juce::String asking = shownQuestion(); asking.isNotEmpty()) return asking;
        if (windows->titled(kKept)) return kKept;
        return std::nullopt;
    }

    // The window closed, and the quit's question answered as `end` says,
    // where it asks (a quit whose writes end within its bound asks nothing).
    void closeAndAnswer(End end, const std::string& name) {
        closeWithKeys();
        ASSERT_TRUE(waitFor([&] { return questionShown() || program->exited(0); }, kEndedMs)) << program->state();
        if (end == End::UntilKept) {
            ASSERT_TRUE(waitFor([&] { return windows->titled(kKept) || program->exited(0); }, kEndedMs))
                << "the question never said the work is kept";
        }
        if (program->exited(0)) return;
        std::this_thread::sleep_for(500ms);  // shown, it takes clicks
        screenshot("names_" + juce::String(name) + "_question");
        const std::optional<juce::String> asking = questionShown();
        ASSERT_TRUE(asking) << "the question went unanswered";
        if (end == End::QuestionsSaveAs) {
            ASSERT_TRUE(clickButton(*asking, 1));
            ASSERT_TRUE(chooseNamed(kSaveAsChooser, "q.lyrane")) << "the question's Save As";
        } else {
            ASSERT_TRUE(clickButton(*asking, 2));  // Quit Anyway
        }
    }

    void roundTrip(const Row& row) {
        const auto began = Clock::now();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        SCOPED_TRACE(juce::String(nameOf(row.action)) + ", " + nameOf(row.end) + ", " + nameOf(row.moment));
        start("names_" + name, {0, false});
        ASSERT_FALSE(HasFatalFailure());
        focusThePage();
        ASSERT_NO_FATAL_FAILURE(turnTheTempo());
        if (row.action == Action::Open) {
            ASSERT_NO_FATAL_FAILURE(saveAs("c"));
            ASSERT_NO_FATAL_FAILURE(turnTheTempo());
        }
        ASSERT_NO_FATAL_FAILURE(saveAs("a"));
        ASSERT_NO_FATAL_FAILURE(turnTheTempo());  // "a *"
        ASSERT_TRUE(diskAtRest()) << "the disk never came to rest";
        Tempos t;
        t.a0 = tempoIn(projectFile("a"));
        t.a1 = storedTempo();
        const double step = t.a1 - t.a0;
        ASSERT_NE(step, 0) << "the tempo did not turn";
        t.c = tempoIn(projectFile("c"));
        t.fresh = (row.action == Action::Open ? t.c : t.a0) - step;
        const juce::String aHeld = projectFile("a").loadFileAsString();

        diskTakes(6000);
        const int stepsBefore = stepsTaken();
        juce::File saving = projectFile("a");  // the file whose save the moment follows
        switch (row.action) {
            case Action::SaveAs:
                ASSERT_NO_FATAL_FAILURE(saveAs("b", false));
                saving = projectFile("b");
                break;
            case Action::Save: ASSERT_TRUE(xdotool("key ctrl+s")); break;
            case Action::New:
            case Action::Open: {
                // Right behind the Save: its work is just saved, so Don't Save.
                ASSERT_TRUE(xdotool(row.action == Action::New ? "key ctrl+s ctrl+n" : "key ctrl+s ctrl+o"));
                ASSERT_TRUE(waitFor([&] { return windows->titled(kUnsaved).has_value(); }, kChooserShownMs));
                std::this_thread::sleep_for(500ms);  // shown, it takes clicks
                ASSERT_TRUE(clickButton(kUnsaved, 2));
                if (row.action == Action::Open) {
                    ASSERT_TRUE(chooseNamed(kOpenChooser, "c.lyrane")) << "Open c";
                }
                const juce::String opened = titleOf(row.action == Action::New ? kUntitled : "c", false);
                ASSERT_TRUE(waitFor([&] { return windows->titled(opened).has_value(); }, kShownMs))
                    << "never titled " << opened;
                break;
            }
        }
        // The last turn: the save's work moves on, the new work turns down.
        const bool fromTheSave = row.action == Action::SaveAs || row.action == Action::Save;
        ASSERT_NO_FATAL_FAILURE(turnTheTempo(fromTheSave));
        t.last = fromTheSave ? t.a1 + step : (row.action == Action::New ? t.fresh : t.c) - step;
        switch (row.moment) {
            case Moment::JustAfterTheChoice: break;
            case Moment::MidWrite:
                ASSERT_TRUE(waitFor(
                    [&] { return projectsRenamedSince(stepsBefore).contains(saving.getFileNameWithoutExtension()); },
                    kEndedMs))
                    << "the save's rename never began";
                break;
            case Moment::InPlace:
                ASSERT_TRUE(waitFor([&] { return tempoIn(saving) == t.a1; }, kEndedMs)) << "the save never ended";
                break;
        }
        const auto ending = Clock::now();
        if (const int number = signalOf(row.end)) {
            program->signal(number);
        } else {
            ASSERT_NO_FATAL_FAILURE(closeAndAnswer(row.end, name));
        }
        ASSERT_TRUE(waitFor([&] { return program->exited(0); }, kEndedMs)) << said.loadFileAsString();
        const double endedIn = secondsOf(Clock::now() - ending);
        const int status = program->exitCode();
        // In the quit's own words, or its last guard's.
        const bool saidNotKept =
            status == 1 && (said.loadFileAsString().contains("without keeping the work") ||
                            said.loadFileAsString().contains("without making sure the work was kept"));
        const bool killed = row.end == End::Kill;
        const juce::String firstRunSaid = said.loadFileAsString();
        ASSERT_TRUE(said.copyFileTo(folder.getChildFile("stderr_first_run.txt")));
        diskTakes(0);
        ended();

        // The next start, on a quick disk, under whichever name it gives.
        std::vector<juce::String> titles{kMainTitle, kMainTitle + " *"};
        for (const char* project : {"a", "b", "c", "q"})
            for (const bool changed : {false, true}) titles.push_back(titleOf(project, changed));
        start("names_" + name, {0, false}, titles[0], true, {titles.begin() + 1, titles.end()});
        ASSERT_FALSE(HasFatalFailure()) << "the next start showed no page: " << said.loadFileAsString();
        const juce::String shown = windows->title(page);
        const juce::String named =
            shown.fromFirstOccurrenceOf("Lyrane 8 - ", false, false).upToLastOccurrenceOf(" *", false, false);
        const bool marked = shown.endsWith(" *");
        answerStartBoxes();
        const std::map<juce::String, juce::String> held = projectFiles();

        // Ctrl+S writes the project named, and no other; untitled work asks where.
        const int stepsAtSave = stepsTaken();
        focusThePage();
        ASSERT_TRUE(xdotool("key ctrl+s"));
        if (named == kUntitled) {
            EXPECT_TRUE(waitFor([&] { return windows->titled(kSaveAsChooser).has_value(); }, kChooserShownMs))
                << "a Save of untitled work asks where";
            ASSERT_TRUE(xdotool("key Escape"));
            ASSERT_TRUE(waitFor([&] { return !windows->titled(kSaveAsChooser).has_value(); }, kChooserShownMs));
        } else {
            EXPECT_TRUE(waitFor([&] { return projectsRenamedSince(stepsAtSave).contains(named); }, kShownMs))
                << "Ctrl+S did not write " << named;
        }
        program->signal(SIGTERM);  // on a quick disk it keeps what the page shows
        ASSERT_TRUE(waitFor([&] { return program->exited(0); }, kEndedMs));
        const juce::StringArray savedTo = projectsRenamedSince(stepsAtSave);
        const double tempo = storedTempo();
        for (const auto& [project, bytes] : held) {
            if (project != named) {
                EXPECT_EQ(projectFile(project).loadFileAsString(), bytes) << "Ctrl+S wrote " << project;
            }
        }

        std::printf("| %s | %s | %s | status %d%s, %.1f s | \"%s\" | %g (last turn %g) | %s |\n", nameOf(row.action),
                    nameOf(row.end), nameOf(row.moment), status, saidNotKept ? ", said not kept" : "", endedIn,
                    shown.toRawUTF8(), tempo, t.last, savedTo.joinIntoString(" ").toRawUTF8());

        // The last turn is shown, or its loss was said (a kill says nothing).
        EXPECT_TRUE(tempo == t.last || saidNotKept || killed)
            << "the last turn (" << t.last << ") was lost without a word: " << tempo << ", status " << status << "\n"
            << firstRunSaid;
        // The name: the last file chosen that the disk holds; the project left
        // only where the choice reached no copy, which a kill or a quit that
        // said so leaves.
        const auto holds = [&held](const char* project) { return held.count(project) != 0; };
        juce::String expected;
        if (row.action == Action::SaveAs) {
            expected = holds("b") ? "b" : "a";
        } else if (row.action == Action::Save) {
            expected = "a";
        } else {
            const double chosen = row.action == Action::New ? t.fresh : t.c;
            expected = tempo == chosen || tempo == t.last ? (row.action == Action::New ? kUntitled : "c") : "a";
            if (expected == "a") {
                EXPECT_TRUE(killed || saidNotKept) << "the work of a came back without a word";
            }
        }
        // q is the last choice, wherever its write ended: the copies name it,
        // or, where a copy's write begun at the close held the disk past the
        // quit's bound and none written after the choice did, the note of
        // the save with what it wrote.
        if (row.end == End::QuestionsSaveAs && holds("q")) expected = "q";
        EXPECT_EQ(named, expected) << shown << "\n" << firstRunSaid;
        // "*" only where the work moved on from what the named file holds.
        const auto heldNamed = held.find(named);
        const double inNamed =
            named == kUntitled ? t.fresh
            : heldNamed == held.end()
                ? -1
                : static_cast<double>(
                      juce::JSON::parse(heldNamed->second).getProperty("music", {}).getProperty("tempo", -1));
        EXPECT_EQ(marked, tempo != inNamed) << shown << " with tempo " << tempo << ", the file holds " << inNamed;
        // What the musician saved elsewhere is as it was.
        if (row.action == Action::SaveAs) {
            EXPECT_EQ(held.at("a"), aHeld) << "a was written over";
        } else {
            const double inA = juce::JSON::parse(held.at("a")).getProperty("music", {}).getProperty("tempo", -1);
            EXPECT_TRUE(inA == t.a0 || inA == t.a1) << "a holds " << inA;
        }
        if (row.action == Action::Open && named != "c") {
            EXPECT_EQ(tempoIn(projectFile("c")), t.c);
        }
        std::printf("the case took %.1f s\n", secondsOf(Clock::now() - began));
    }
};

// Each action meets every end, and every moment of its save; a kill comes at
// each moment. One ctest case each, so that they run beside each other.

TEST_F(NamesRoundTrip, SaveAsQuitAnywayJustAfterTheChoice) {
    roundTrip({Action::SaveAs, End::QuitAnyway, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, SaveAsQuestionsSaveAsMidWrite) {
    roundTrip({Action::SaveAs, End::QuestionsSaveAs, Moment::MidWrite});
}
TEST_F(NamesRoundTrip, SaveAsUntilKeptInPlace) { roundTrip({Action::SaveAs, End::UntilKept, Moment::InPlace}); }
TEST_F(NamesRoundTrip, SaveAsSigtermMidWrite) { roundTrip({Action::SaveAs, End::Sigterm, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, SaveAsSigintJustAfterTheChoice) {
    roundTrip({Action::SaveAs, End::Sigint, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, SaveAsSighupInPlace) { roundTrip({Action::SaveAs, End::Sighup, Moment::InPlace}); }
TEST_F(NamesRoundTrip, SaveAsKillJustAfterTheChoice) {
    roundTrip({Action::SaveAs, End::Kill, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, SaveAsKillMidWrite) { roundTrip({Action::SaveAs, End::Kill, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, SaveAsKillInPlace) { roundTrip({Action::SaveAs, End::Kill, Moment::InPlace}); }

TEST_F(NamesRoundTrip, SaveQuitAnywayMidWrite) { roundTrip({Action::Save, End::QuitAnyway, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, SaveQuestionsSaveAsInPlace) { roundTrip({Action::Save, End::QuestionsSaveAs, Moment::InPlace}); }
TEST_F(NamesRoundTrip, SaveUntilKeptJustAfterTheChoice) {
    roundTrip({Action::Save, End::UntilKept, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, SaveSigtermInPlace) { roundTrip({Action::Save, End::Sigterm, Moment::InPlace}); }
TEST_F(NamesRoundTrip, SaveSigintMidWrite) { roundTrip({Action::Save, End::Sigint, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, SaveSighupJustAfterTheChoice) {
    roundTrip({Action::Save, End::Sighup, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, SaveKillJustAfterTheChoice) { roundTrip({Action::Save, End::Kill, Moment::JustAfterTheChoice}); }
TEST_F(NamesRoundTrip, SaveKillMidWrite) { roundTrip({Action::Save, End::Kill, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, SaveKillInPlace) { roundTrip({Action::Save, End::Kill, Moment::InPlace}); }

TEST_F(NamesRoundTrip, NewQuitAnywayInPlace) { roundTrip({Action::New, End::QuitAnyway, Moment::InPlace}); }
TEST_F(NamesRoundTrip, NewQuestionsSaveAsJustAfterTheChoice) {
    roundTrip({Action::New, End::QuestionsSaveAs, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, NewUntilKeptMidWrite) { roundTrip({Action::New, End::UntilKept, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, NewSigtermJustAfterTheChoice) {
    roundTrip({Action::New, End::Sigterm, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, NewSigintInPlace) { roundTrip({Action::New, End::Sigint, Moment::InPlace}); }
TEST_F(NamesRoundTrip, NewSighupMidWrite) { roundTrip({Action::New, End::Sighup, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, NewKillJustAfterTheChoice) { roundTrip({Action::New, End::Kill, Moment::JustAfterTheChoice}); }
TEST_F(NamesRoundTrip, NewKillMidWrite) { roundTrip({Action::New, End::Kill, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, NewKillInPlace) { roundTrip({Action::New, End::Kill, Moment::InPlace}); }

TEST_F(NamesRoundTrip, OpenQuitAnywayJustAfterTheChoice) {
    roundTrip({Action::Open, End::QuitAnyway, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, OpenQuestionsSaveAsMidWrite) {
    roundTrip({Action::Open, End::QuestionsSaveAs, Moment::MidWrite});
}
TEST_F(NamesRoundTrip, OpenUntilKeptInPlace) { roundTrip({Action::Open, End::UntilKept, Moment::InPlace}); }
TEST_F(NamesRoundTrip, OpenSigtermMidWrite) { roundTrip({Action::Open, End::Sigterm, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, OpenSigintJustAfterTheChoice) {
    roundTrip({Action::Open, End::Sigint, Moment::JustAfterTheChoice});
}
TEST_F(NamesRoundTrip, OpenSighupInPlace) { roundTrip({Action::Open, End::Sighup, Moment::InPlace}); }
TEST_F(NamesRoundTrip, OpenKillJustAfterTheChoice) { roundTrip({Action::Open, End::Kill, Moment::JustAfterTheChoice}); }
TEST_F(NamesRoundTrip, OpenKillMidWrite) { roundTrip({Action::Open, End::Kill, Moment::MidWrite}); }
TEST_F(NamesRoundTrip, OpenKillInPlace) { roundTrip({Action::Open, End::Kill, Moment::InPlace}); }

}  // namespace
}  // namespace lr8::app
