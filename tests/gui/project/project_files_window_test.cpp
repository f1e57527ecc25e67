// What needs a desktop: the File menu under the FILE button, Save As through
// its chooser from the menu, the "Unsaved changes" and "Import MIDI"
// questions, the title.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "gui/kit/buttons/btn.h"
#include "gui/look/lyrane_look.h"
#include "gui/project/file_dialogs.h"
#include "gui/support/message_loop.h"
#include "gui/support/program_look.h"
#include "gui/support/project_files_stage.h"
#include "gui/support/x_errors.h"
#include "model/storage/project_of_work.h"
#include "support/busy_patterns.h"
#include "support/held_disk.h"

namespace lr8::gui {
namespace {

// The newest desktop window of type T other than `except`, or none.
template <typename T = juce::Component>
T* newestDesktopWindow(const juce::Component* except) {
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component* window = desktop.getComponent(i);
        if (window == except || !window->isVisible()) continue;
        if (auto* typed = dynamic_cast<T*>(window)) return typed;
    }
    return nullptr;
}

// A stage whose storage file and recovery copy cannot be written (a file
// stands where their folder should be), so that every quit asks; not quiet.
struct UnwritableStage {
    UnwritableStage() {
        blocked.write("blocker", "a file where a folder should be");
        stage = std::make_unique<ProjectFilesStage>(blocker.getChildFile("s.recovery"),
                                                    blocker.getChildFile("s.json").getFullPathName().toStdString());
        stage->files->quiet = false;
    }
    const lr8::test::TempFolder blocked;
    const juce::File blocker = juce::File(juce::String(blocked.path().string())).getChildFile("blocker");
    std::unique_ptr<ProjectFilesStage> stage;
};

struct ProjectFilesWindowTest : ::testing::Test {
    ProjectFilesWindowTest() {
        ignoreXErrors();
        window.setLookAndFeel(&look);
        window.setBounds(100, 100, 400, 300);
        window.addAndMakeVisible(fileButton);
        fileButton.setBounds(20, 16, 64, 22);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window.setVisible(true);
        runMessageLoop(50);
    }
    ~ProjectFilesWindowTest() override {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoop(50);
        window.removeFromDesktop();
        window.setLookAndFeel(nullptr);
    }

    // The work saved as `song` at 120, then changed to 100, with a write of
    // `song` ahead on `disk` that holds the next save of it until its gate
    // opens (a write of another file would not: each file has its writer).
    void savedThenChangedBehindAWrite(const juce::File& song, lr8::test::HeldDisk<int>& disk) {
        stage.scriptChooser(song);
        stage.files->saveAs();
        ASSERT_TRUE(runMessageLoopUntil([&] { return stage.title == "Lyrane 8 - song"; })) << stage.files->status;
        stage.files->quiet = false;
        stage.setTempo(100);
        stage.files->fileActionWriter().write(song, disk.write(0), {});
    }

    // Answers "Unsaved changes" with `button` once it opens.
    bool answerUnsavedChanges(const char* button) {
        juce::AlertWindow* question = nullptr;
        EXPECT_TRUE(
            runMessageLoopUntil([&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
        if (question == nullptr) return false;
        EXPECT_EQ(question->getName(), "Unsaved changes");
        question->triggerButtonClick(button);
        return runMessageLoopUntil([&] { return newestDesktopWindow<juce::AlertWindow>(&window) == nullptr; });
    }

    ProgramLook programLook;  // as on the page: dialogs in the light look
    ProjectFilesStage stage;
    LyraneLook look;
    juce::Component window;
    Btn fileButton{"FILE", ButtonTone::plain, 11};
};

TEST_F(ProjectFilesWindowTest, FileOpensTheMenuUnderTheButtonAndSaveAsTakesTheScriptedChoice) {
    stage.scriptChooser(stage.folder("song.txt"));
    stage.files->showFileMenu(&fileButton);
    juce::Component* menu = nullptr;
    ASSERT_TRUE(runMessageLoopUntil([&] { return (menu = newestDesktopWindow(&window)) != nullptr; }))
        << "no menu window";

    const juce::Rectangle<int> button = fileButton.getScreenBounds();
    const juce::Rectangle<int> shown = menu->getScreenBounds();
    EXPECT_GE(shown.getY(), button.getBottom() - 2) << "below the button";
    EXPECT_LT(shown.getY(), button.getBottom() + 40);
    EXPECT_NEAR(shown.getX(), button.getX(), 40);
    stage.view.snapshot(*menu, "file_menu");

    // New, Open..., Save, Save As...: the keys pass over the empty, and so
    // greyed, Open Recent.
    for (int i = 0; i < 4; ++i) menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // Written off the window, and said once written.
    ASSERT_TRUE(runMessageLoopUntil([&] { return stage.title == "Lyrane 8 - song"; })) << stage.files->status;
    EXPECT_TRUE(stage.folder("song.lyrane").existsAsFile());
    EXPECT_EQ(stage.asked.title, "Save the project as");
    EXPECT_EQ(stage.title, "Lyrane 8 - song");

    stage.setTempo(99);
    stage.files->timerCallback();
    EXPECT_TRUE(runMessageLoopUntil([&] { return stage.title == "Lyrane 8 - song *"; })) << stage.title;
}

TEST_F(ProjectFilesWindowTest, NewAfterAChangeAsksFirstAndDontSaveGoesOn) {
    stage.files->quiet = false;
    stage.setTempo(99);
    stage.files->newProject();
    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE(
        runMessageLoopUntil([&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
    EXPECT_EQ(question->getName(), "Unsaved changes");
    EXPECT_EQ(question->getNumButtons(), 3);
    stage.view.snapshot(*question, "unsaved_changes");
    EXPECT_EQ(stage.tempo(), 99) << "nothing happens before the answer";

    question->triggerButtonClick("Don't Save");
    ASSERT_TRUE(runMessageLoopUntil([&] { return stage.tempo() != 99; }));
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled");
    EXPECT_FALSE(stage.files->isModified());
}

// "Unsaved changes" before New answered Save, with a write ahead of the save
// on the disk, and the tempo changed while the save waits: once the save is
// written the New looks at the work again and asks again, where it followed
// the write, leaving the file with the older tempo and the newer nowhere.
TEST_F(ProjectFilesWindowTest, TheNewASaveLeadsToAsksAgainWhenTheWorkChangedWhileTheSaveWaited) {
    const juce::File song = stage.folder("song.lyrane");
    const auto savedTempo = [&song] {
        return static_cast<double>(juce::JSON::parse(song).getProperty("music", {}).getProperty("tempo", 0));
    };
    lr8::test::HeldDisk<int> disk;
    ASSERT_NO_FATAL_FAILURE(savedThenChangedBehindAWrite(song, disk));

    stage.files->newProject();
    const bool answered = answerUnsavedChanges("Save");
    stage.setTempo(130);  // played while the save waits behind the write ahead
    disk.openTheGate();
    ASSERT_TRUE(answered);
    ASSERT_TRUE(stage.written());
    EXPECT_EQ(savedTempo(), 100);
    EXPECT_EQ(stage.tempo(), 130) << "the New followed the save without looking at the work";
    ASSERT_TRUE(answerUnsavedChanges("Save")) << "not asked again";
    ASSERT_TRUE(stage.written());
    EXPECT_EQ(savedTempo(), 130);
    EXPECT_TRUE(runMessageLoopUntil([&] { return stage.tempo() == 120; })) << "the New came once the work was saved";
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled");
}

// The same save, ending once the window's close began a quit: the quit goes
// on, and the New asked for before it neither runs nor asks over it.
TEST_F(ProjectFilesWindowTest, ASaveBeforeNewThatEndsDuringAQuitLeavesTheQuitAlone) {
    lr8::test::HeldDisk<int> disk;
    ASSERT_NO_FATAL_FAILURE(savedThenChangedBehindAWrite(stage.folder("song.lyrane"), disk));
    stage.files->newProject();
    ASSERT_TRUE(answerUnsavedChanges("Save"));
    stage.setTempo(130);  // played while the save waits

    int ends = 0;
    stage.files->quitSteps = {{}, {}, [&ends] { ++ends; }};
    stage.files->confirmQuit();
    disk.openTheGate();
    bool askedOverTheQuit = false;
    EXPECT_TRUE(runMessageLoopUntil([&] {
        askedOverTheQuit = askedOverTheQuit || newestDesktopWindow<juce::AlertWindow>(&window) != nullptr;
        return ends > 0;
    })) << "the quit never ended";
    EXPECT_FALSE(askedOverTheQuit) << "a question opened over the quit";
    EXPECT_EQ(stage.tempo(), 130) << "the New ran during the quit";
    // The save itself is done and said, as without a quit.
    EXPECT_EQ(static_cast<double>(
                  juce::JSON::parse(stage.folder("song.lyrane")).getProperty("music", {}).getProperty("tempo", 0)),
              100);
    EXPECT_EQ(stage.files->status, "saved song.lyrane");
}

TEST_F(ProjectFilesWindowTest, SaveForAnUntitledProjectAsksForAFileAndACancelledChooserEndsIt) {
    stage.files->quiet = false;
    stage.setTempo(99);
    stage.scriptChooser({});
    stage.files->newProject();
    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE(
        runMessageLoopUntil([&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
    question->triggerButtonClick("Save");
    ASSERT_TRUE(runMessageLoopUntil([&] { return stage.asked.title.isNotEmpty(); }));
    EXPECT_EQ(stage.asked.title, "Save the project");
    runMessageLoop(100);
    EXPECT_EQ(stage.tempo(), 99) << "the New is undone";
    EXPECT_TRUE(stage.files->isModified());
}

// A quit whose work cannot be written asks first: Cancel stays, Quit Anyway
// quits, Save As quits once the project is written elsewhere, and asks again,
// naming the file, when it could not be.
TEST_F(ProjectFilesWindowTest, AQuitWhoseWorkCannotBeWrittenAsksFirst) {
    enum class Then { Stays, Quits, AsksAgain };
    struct Case {
        const char* answer;
        bool chosenWritable;  // where the chooser's Save As writes
        Then then;
    };
    const Case cases[] = {{"Cancel", true, Then::Stays},
                          {"Quit Anyway", true, Then::Quits},
                          {"Save As...", true, Then::Quits},
                          {"Save As...", false, Then::AsksAgain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.chosenWritable ? "" : " to a file that cannot be written"));
        const UnwritableStage unwritable;
        ProjectFilesStage& failing = *unwritable.stage;
        const juce::File& blocker = unwritable.blocker;
        const juce::File chosen = c.chosenWritable ? stage.folder("kept.lyrane") : blocker.getChildFile("kept.lyrane");
        failing.scriptChooser(chosen);
        bool quit = false, stayed = false;
        failing.files->quitSteps = {{}, [&stayed] { stayed = true; }, [&quit] { quit = true; }};
        failing.files->confirmQuit();
        juce::AlertWindow* question = nullptr;
        ASSERT_TRUE(runMessageLoopUntil(
            [&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
        EXPECT_EQ(question->getName(), "Your work could not be kept");
        EXPECT_EQ(question->getNumButtons(), 3);
        const juce::String asked = question->getDescription();  // the title, then the message
        EXPECT_TRUE(asked.contains(blocker.getChildFile("s.json").getFullPathName() + " (Not a directory)")) << asked;
        EXPECT_TRUE(asked.contains("current.lyrane (Not a directory)")) << asked;
        EXPECT_TRUE(asked.contains("the work since it was last kept is lost")) << "neither file holds it: " << asked;
        if (c.answer == std::string("Quit Anyway")) failing.view.snapshot(*question, "quit_not_kept");
        EXPECT_FALSE(quit) << "nothing happens before the answer";

        const juce::Component::SafePointer<juce::AlertWindow> first(question);
        question->triggerButtonClick(c.answer);
        if (c.then == Then::Quits) {
            EXPECT_TRUE(runMessageLoopUntil([&] { return quit; }));
        } else if (c.then == Then::AsksAgain) {
            juce::AlertWindow* again = nullptr;
            ASSERT_TRUE(runMessageLoopUntil([&] {
                again = newestDesktopWindow<juce::AlertWindow>(&window);
                return first == nullptr && again != nullptr && again->getName() == "Your work could not be kept";
            }));
            const juce::String askedAgain = again->getDescription();
            EXPECT_TRUE(askedAgain.contains("the file " + chosen.getFullPathName() + " (")) << askedAgain;
            EXPECT_FALSE(quit);
            const juce::Component::SafePointer<juce::AlertWindow> shown(again);
            again->triggerButtonClick("Cancel");
            ASSERT_TRUE(runMessageLoopUntil([&] { return shown == nullptr; }));
            // The failed save's own notice, which the musician closes.
            auto* notice = newestDesktopWindow<juce::AlertWindow>(&window);
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->getName(), "The project was not saved");
            notice->getPeer()->handleUserClosingWindow();  // the window manager's close
            runMessageLoop(50);
        } else {
            runMessageLoop(200);
            EXPECT_FALSE(quit);
        }
        EXPECT_EQ(stayed, c.then != Then::Quits) << "a quit called off takes later starts' requests again";
        EXPECT_EQ(chosen.existsAsFile(), c.answer == std::string("Save As...") && c.chosenWritable);
        runMessageLoop(50);
    }
}

// The question's Save As... is the musician's last choice, and the quit's
// copies name it: every session the quit hands over from the answer on
// names the save chosen (or, once it ended, its file). The quit used to hand
// the work over first, naming the project left: a writer idle at that moment
// began that copy at once, and on a slow disk the one naming the save waited
// behind it past the quit's bound, so the next start named the project left.
TEST_F(ProjectFilesWindowTest, EveryHandOverOfTheQuitAfterItsSaveAsNamesTheSaveChosen) {
    std::vector<model::ProjectOfWork> handed;  // outlives the stage, whose model hands over to the end
    const UnwritableStage unwritable;
    ProjectFilesStage& failing = *unwritable.stage;
    const juce::File chosen = stage.folder("chosen.lyrane");
    failing.scriptChooser(chosen);
    bool quit = false;
    failing.files->quitSteps = {{}, {}, [&quit] { quit = true; }};
    failing.files->confirmQuit();
    juce::AlertWindow* question = nullptr;
    ASSERT_TRUE(
        runMessageLoopUntil([&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
    ASSERT_EQ(question->getName(), "Your work could not be kept");
    failing.view.act([&handed](app::Lyrane& model) {
        model.sessionSink = [&handed, &model, sink = std::move(model.sessionSink)](json::Value session) {
            handed.push_back(model.projectOfWork.value_or(model::ProjectOfWork{}));
            if (sink) sink(std::move(session));
        };
    });
    question->triggerButtonClick("Save As...");
    ASSERT_TRUE(runMessageLoopUntil([&] { return quit; }));
    ASSERT_FALSE(handed.empty()) << "the quit handed nothing over";
    const std::string path = chosen.getFullPathName().toStdString();
    for (const model::ProjectOfWork& project : handed)
        EXPECT_TRUE(project.file == path || (project.saving && project.saving->file == path))
            << "a hand-over named " << (project.file.empty() ? std::string("no project") : project.file);
    runMessageLoop(50);
}

// A signal while the quit's question, or the chooser of its Save As..., is
// open ends the quit once: the question goes, and the musician is never
// taken to have stayed when the chooser is closed on the way out (as a stay,
// it answered a start waiting for this copy "to front" from a copy going).
TEST_F(ProjectFilesWindowTest, ASignalDuringTheQuitsQuestionEndsTheQuitAndNeverStays) {
    for (const bool chooserOpen : {false, true}) {
        SCOPED_TRACE(chooserOpen ? "the chooser open" : "the question open");
        const lr8::test::TempFolder blocked;
        blocked.write("blocker", "a file where a folder should be");
        const juce::File blocker = juce::File(juce::String(blocked.path().string())).getChildFile("blocker");
        ProjectFilesStage failing(blocker.getChildFile("s.recovery"),
                                  blocker.getChildFile("s.json").getFullPathName().toStdString());
        failing.files->quiet = false;
        std::function<void(const juce::File&)> chooserAnswer;
        failing.files->chooseFile = [&chooserAnswer](const ChooserRequest&, std::function<void(const juce::File&)> done) {
            chooserAnswer = std::move(done);
        };
        int ends = 0;
        bool stayed = false;
        failing.files->quitSteps = {{}, [&stayed] { stayed = true; }, [&ends] { ++ends; }};
        failing.files->confirmQuit();
        juce::AlertWindow* question = nullptr;
        ASSERT_TRUE(runMessageLoopUntil(
            [&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
        if (chooserOpen) {
            question->triggerButtonClick("Save As...");
            ASSERT_TRUE(runMessageLoopUntil([&] { return chooserAnswer != nullptr; }));
        }

        failing.files->quitOnSignal();
        EXPECT_EQ(ends, 1);
        // The shut-down closes what is open beside the page, as a cancel.
        if (chooserAnswer) chooserAnswer(juce::File());
        EXPECT_TRUE(runMessageLoopUntil([&] { return newestDesktopWindow<juce::AlertWindow>(&window) == nullptr; }))
            << "the question stays";
        runMessageLoop(100);
        EXPECT_FALSE(stayed);
        EXPECT_EQ(ends, 1);
    }
}

// Without a desktop chooser the framework shows its own box; the window
// manager's close button (its close request) ends it as Cancel does.
TEST_F(ProjectFilesWindowTest, TheFrameworksOwnChooserClosesOnTheWindowManagersCloseAsOnCancel) {
    if (juce::FileChooser::isPlatformDialogAvailable()) GTEST_SKIP() << "a desktop chooser is installed";
    std::unique_ptr<juce::FileChooser> slot;
    std::optional<juce::File> answer;
    nativeChooser(slot)({"Save the project as", stage.folder("song.lyrane"), "*.lyrane",
                         juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles},
                        [&answer](const juce::File& file) { answer = file; });
    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE(runMessageLoopUntil(
        [&] { return (box = newestDesktopWindow<juce::FileChooserDialogBox>(&window)) != nullptr; }));
    ASSERT_NE(box->getPeer(), nullptr);

    // The window manager's close button asks the window to close (its close
    // request, which the desktop hands to the window's peer).
    box->getPeer()->handleUserClosingWindow();

    EXPECT_TRUE(runMessageLoopUntil([&] { return answer.has_value(); })) << "the box ignored the close button";
    EXPECT_EQ(answer.value_or(juce::File("/not/cancelled")), juce::File());
    EXPECT_EQ(newestDesktopWindow<juce::FileChooserDialogBox>(&window), nullptr);
}

TEST_F(ProjectFilesWindowTest, SaveStyleSuggestsAFreeNameAndSavesUnderTheTypedOne) {
    stage.files->handleFileMenu(7);
    juce::AlertWindow* dialog = nullptr;
    ASSERT_TRUE(
        runMessageLoopUntil([&] { return (dialog = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; }));
    EXPECT_EQ(dialog->getName(), "Save style");
    EXPECT_EQ(dialog->getTextEditorContents("name"), "My style 1");
    stage.view.snapshot(*dialog, "save_style");
    dialog->getTextEditor("name")->setText("Night drive");
    dialog->triggerButtonClick("Save");
    ASSERT_TRUE(runMessageLoopUntil([&] { return stage.files->status.isNotEmpty(); }));
    EXPECT_EQ(stage.files->status, "style saved: Night drive");
    EXPECT_TRUE(stage.files->stylesFolder().getChildFile("Night drive.json").existsAsFile());
}

// The buttons of a question, left to right.
juce::StringArray buttonTexts(juce::Component& question) {
    juce::StringArray texts;
    for (juce::Component* child : question.getChildren()) {
        if (auto* button = dynamic_cast<juce::TextButton*>(child)) texts.add(button->getButtonText());
    }
    return texts;
}

TEST_F(ProjectFilesWindowTest, ImportMidiAsksFirstAndOnlyImportReplacesTheMusic) {
    // A file of the busy project, then other music in its place: one low note
    // in slot 1 and silent drums.
    stage.view.act([](app::Lyrane& model) { lr8::test::fillEverything(model); });
    const juce::File song = stage.folder("song.mid");
    ASSERT_TRUE(stage.files->exportMidi(song)) << stage.files->status;
    stage.view.act([](app::Lyrane& model) {
        model::Pattern& first = *model.slots[0].original[0];
        first.part.notes = {std::make_shared<model::Note>(model::Note{0, 4, 30, 1})};
        for (int lane = 0; lane < 11; ++lane) {
            for (int s = 0; s < 16; ++s) model.setDrumStep(1, lane, s, false);
        }
    });
    const std::string before = stage.files->snapshotProject();
    stage.scriptChooser(song);

    const auto ask = [&]() -> juce::AlertWindow* {
        stage.files->importMidiDialog();
        juce::AlertWindow* question = nullptr;
        runMessageLoopUntil([&] { return (question = newestDesktopWindow<juce::AlertWindow>(&window)) != nullptr; });
        return question;
    };
    juce::AlertWindow* question = ask();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(stage.asked.title, "Import MIDI");
    EXPECT_EQ(question->getName(), "Import MIDI");
    EXPECT_EQ(question->getDescription(),
              "Import MIDI. The file replaces the music: ORIGINAL, CAPTURED and BUILD of all four slots and the drum "
              "patterns are cleared, then the file's parts go into ORIGINAL from P1. The sounds stay. Save the "
              "project first to keep what is there now.");
    EXPECT_EQ(buttonTexts(*question), juce::StringArray({"Import", "Cancel"}));
    stage.view.snapshot(*question, "import_midi_question");
    question->triggerButtonClick("Cancel");
    ASSERT_TRUE(runMessageLoopUntil([&] { return newestDesktopWindow<juce::AlertWindow>(&window) == nullptr; }));
    runMessageLoop(100);
    EXPECT_EQ(stage.files->snapshotProject(), before) << "Cancel leaves the music";

    question = ask();
    ASSERT_NE(question, nullptr);
    question->triggerButtonClick("Import");
    ASSERT_TRUE(runMessageLoopUntil([&] { return stage.files->status.startsWith("imported song.mid: "); }))
        << stage.files->status;
    stage.view.read([](app::Lyrane& model) {
        const model::SharedNotes& notes = model.slots[0].original[0]->part.notes;
        EXPECT_FALSE(notes.empty());
        for (const model::NotePtr& note : notes) EXPECT_NE(note->p, 30) << "the low note went with the old music";
        bool drums = false;
        for (int lane = 0; lane < 11; ++lane) {
            for (int s = 0; s < 16; ++s) drums = drums || model.drumStep(1, lane, s).on;
        }
        EXPECT_TRUE(drums) << "the file's drums came in";
        return 0;
    });
}

}  // namespace
}  // namespace lr8::gui
