#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/load_report.h"
#include "files/project/project_file.h"
#include "files/style/style.h"
#include "gui/project/file_actions.h"
#include "gui/project/file_dialogs.h"
#include "gui/project/folder_opener.h"
#include "gui/project/keeping/keeping_notices.h"
#include "gui/project/keeping/newest_work.h"
#include "gui/project/keeping/quit_keeping.h"
#include "gui/project/keeping/quit_steps.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/project/keeping/recovery_writer.h"
#include "gui/project/keeping/unfinished_writes.h"
#include "gui/view_context.h"
#include "session/lyrane.h"
#include "session/runtime/session_saver.h"

namespace lr8::gui {

// The one object behind the File menu: the current project file and whether
// the work differs from it, New / Open / Save / Save As with their choosers
// and questions, the recent projects, the window title, the autosave into the
// recovery folder and the restore at start, the MIDI export, import and drag,
// and the styles. Message thread only.
//
// The model lock is held only while the application object is read or
// changed: texts are made and files written after it is released. The
// recovery copy is written by its own thread (RecoveryWriter): the message
// thread hands it snapshots and takes its outcomes, and never waits on the
// disk for it but at the end, within the quit's bound. The musician's Save,
// Save As, MIDI export and style saves are written by the file actions'
// thread (FileActions) and said when their write ends; the same calls made
// by a script (saveProject, exportMidi, saveStyle) write at once and return
// the outcome.
class ProjectFiles : public juce::Timer, public juce::MenuBarModel {
public:
    static constexpr int kAutosavePeriodMs = 5000;

    ProjectFiles(ViewContext* context, juce::File recoveryFolder);
    ~ProjectFiles() override;

    // ---- menu and project flows (project_files.cpp, project_files_menu.cpp)
    void newProject();
    void openProjectDialog();
    void save();
    // Save As...; `afterSaving` runs once the project is written.
    void saveAs(std::function<void()> afterSaving = {});
    // True when the file was opened by this call.
    bool openProject(const juce::File& file, bool askFirst);
    // Writes the project at once (a script's save): true when it was
    // written; a failure changes nothing here.
    bool saveProject(const juce::File& file);
    // The musician's save: the work is captured now and written off the
    // window; `saved` runs once the write ended, with whether it was written.
    void saveProjectSoon(const juce::File& file, std::function<void(bool written)> saved = {});
    // Whether a file action's write is under way, not yet said.
    bool fileActionsUnderWay() const { return fileActions->underWay(); }
    // Where the page's other file actions (KEEP, a preset's export) are written.
    FileActions& fileActionWriter() { return *fileActions; }
    // For a quit: whether the file actions' writes ended and were said, or
    // ran past the bound (then named); never waits.
    FileActions::End fileActionsEnd();
    // The File menu, shown asynchronously below `target` (the FILE button).
    void showFileMenu(juce::Component* target);
    juce::PopupMenu buildFileMenu();
    void handleFileMenu(int id);
    // Runs `then` at once when nothing is unsaved, after the user's answer to
    // "Unsaved changes", or never.
    void confirmDiscard(std::function<void()> then);
    // What a save answered to "Unsaved changes" leads to (New, Open, a
    // quit), once the save ended: nothing when it was not written; `then`
    // when the work still equals what was written; else the question again.
    void followSave(bool written, std::function<void()> then);
    // ---- the quit (project_files_quit.cpp)
    // What the program does at the quit's turns, set once by it.
    QuitSteps quitSteps;
    // The window's close: the quit begins (its bound runs, the recovery copy
    // and the storage file are handed the work, to be written side by side)
    // and the window goes on answering. Once both, and the file actions under
    // way, are written the quit ends; when one failed or did not finish
    // within the bound, a question says what could not be written, its text
    // following the disk while it is open, and offers Save As... (the
    // project written, then the quit), Quit Anyway, or Cancel (stay). A quit
    // answered begins its bound anew and waits, the window answering, for
    // what is under way before it ends. A close while a quit is under way
    // does nothing.
    void confirmQuit();
    // A quit signal: the quit begins (from `began`, when the signal's handler
    // saw it first) and ends at once, asking nothing; the shut-down waits for
    // the writes within the bound. A question of the quit that is open, or its
    // chooser, ends as part of this quit: the musician did not stay.
    void quitOnSignal(std::optional<std::chrono::steady_clock::time_point> began = std::nullopt);
    // A quit is under way: its keep, its question, its chooser or its end.
    bool quitUnderWay() const { return quitStage != QuitStage::None; }
    bool isModified();
    juce::String projectName() const;
    void updateWindowTitle();
    // The title for a snapshot of the work just made (the project text a
    // capture gives): modified when it differs from the baseline.
    void titleFor(const std::string& text);
    // After New, Open and Save: the work, as the snapshot just made, is
    // handed to the recovery copy's writer at once and the title says whether
    // it is saved. One snapshot serves both; neither waits for the write.
    // `count`: the work count of the capture the text was made from.
    void showWork(const std::string& text, std::uint64_t count);
    void showReport(const juce::String& title, const files::LoadReport& report);
    juce::StringArray loadRecentProjects() const;
    void addRecentProject(const juce::File& file);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int id, int topLevelMenuIndex) override;

    // ---- autosave and recovery (project_files_autosave.cpp)
    std::string snapshotProject();
    // Whether the work's text differs from the baseline in anything a load
    // of it would bring back (files::sameProjectAsLoaded): the editor's
    // place, which a load starts over, is not compared.
    bool differsFromBaseline(const std::string& text);
    std::string freshProjectText();
    // Hand the work's text (made already, from the capture counted `count`)
    // to the recovery copy's writer.
    void writeAutosave(const std::string& text, bool force, std::uint64_t count);
    // Captures the work and hands it to the writer, whose thread makes its text.
    void autosave(bool force);
    void autosaveNow();
    // The page's last autosave: the work goes to the recovery folder once, a
    // copy held there already (written in this run, or found at start and
    // restored) is not written again unchanged, where a slow disk would spend
    // the quit's bound on it.
    void autosaveAtTheEnd();
    // Every 5 s: the work is handed over; the writer writes it when it
    // changed, and its outcome sets the title's mark.
    // While a write of the work has not ended for
    // KeepingNotices::kUnansweredSaidAfterMs, the work's text is made here
    // instead, and judges the title at once: the writer's outcome, which
    // judges it otherwise, waits on the disk.
    void timerCallback() override;
    void restoreLastWork();
    // Any thread, never waits on the disk: the write of the work (the
    // storage file's, the recovery copy's) that has run longest now.
    std::optional<KeepingNotices::Write> writeUnderWay() const;
    // Message thread: the same, of the places whose copy on the disk does not
    // hold the work yet. A place whose copy holds it keeps it, however long
    // the rest of its write runs (the note beside the recovery copy, the
    // storage file's temporary moved into place): the quit's question judges
    // so, and the page's notice line says no other.
    std::optional<KeepingNotices::Write> unkeptWriteUnderWay() const;
    // Message thread: judges the title from the work as it is now, without
    // the writer (a write of it is stuck on the disk).
    void judgeTitleNow();

    // The recovery copy's writer, for the self-test's steps, which read the
    // copy next. Message thread. Waits until every snapshot handed so far is
    // written, or the write under way, or the next, has run `bound`, and no
    // later than `until`: nothing when written, else why not. Its outcomes
    // are taken before it returns.
    std::optional<std::string> keepRecoveryNow(
        std::chrono::milliseconds bound = app::quit_budget::kWrites,
        app::HandOverThread::Clock::time_point until = app::HandOverThread::Clock::time_point::max());
    // Takes the writer's outcomes: the page's notice of the recovery copy,
    // the last-autosaved text and the title. Posted by the writer as each
    // comes.
    void takeRecoveryOutcomes();

    // ---- MIDI files (project_files_midi.cpp)
    void exportMidiDialog();
    bool exportMidi(const juce::File& file);
    // The musician's export: rendered now, written off the window, said when written.
    void exportMidiSoon(const juce::File& file);
    void importMidiDialog();
    bool importMidi(const juce::File& file);
    // Parts 0..3 are the slots, 4 the drums; an empty file when nothing was made.
    juce::File makeSlotMidiFile(int index);
    void dragSlotMidi(int index, juce::Component* source);

    // ---- styles (project_files_styles.cpp)
    void applyStyle(const files::Style& style);
    bool saveStyle(const juce::String& name);
    // The musician's style save: captured now, written off the window; a
    // failure said in a box unless quiet.
    void saveStyleSoon(const juce::String& name);
    void saveStyleDialog();
    void overwriteStyle(const juce::String& name);
    juce::String suggestStyleName() const;
    // "Styles" beside the recovery folder; none without a recovery folder.
    juce::File stylesFolder() const;
    // The merged style list the menu shows (the factory styles alone without
    // a styles folder).
    std::vector<files::Style> styleList() const;

    // Receives the window title; may be empty.
    std::function<void(const juce::String&)> onTitle;
    // The last outcome sentence of a file action.
    juce::String status;
    // No box and no question (but the import's): outcomes only go to `status`.
    bool quiet = false;
    ViewContext* const context;
    const juce::File recoveryFolder;
    juce::File currentFile;  // empty: untitled
    // The file an untitled project's Save As is writing, until it is said:
    // a Save meanwhile writes there too rather than ask again.
    juce::File fileBeingSaved;
    std::string baselineText;
    // The text the recovery copy last got, as its writer reported it.
    std::shared_ptr<const std::string> lastAutosavedText;
    // Whether the recovery folder holds a copy of the work: one found at
    // start, or one written since.
    bool recoveryCopyHeld = false;
    std::unique_ptr<juce::FileChooser> chooser;
    // Where the dialogs choose their files; the native chooser unless a test
    // scripts one.
    ChooseFile chooseFile;
    bool shownModified = false;
    bool busy = false;
    bool closing = false;  // the page is going: no action follows a write's end
    // The largest project text Save and the autosave write: what opens again.
    std::uintmax_t largestProjectBytes = files::kMaxProjectFileBytes;
    // Shows the styles folder; watches the program it starts until it ends.
    FolderOpener folderOpener;

private:
    app::Lyrane& application() const;
    // Where a chooser starts: the open project's folder, else the user's documents.
    juce::File chooserFolder() const;
    void saveThenContinue(int answer, std::function<void()> then);
    // Where the quit is: none under way, the keep before it ends or asks, the
    // question open, the question's chooser open, or its end under way. An
    // answer, a chooser's choice or a keep's end that comes at another stage
    // (a signal ended the quit meanwhile) does nothing.
    enum class QuitStage { None, Keeping, Asking, Choosing, Ending };
    // The one place a quit begins: its bound runs (from `began`, else now,
    // unless it runs already), later starts wait for this copy to go, and the
    // work as it is now is handed to its writers (handOverBeforeQuit).
    void beginQuit(std::optional<std::chrono::steady_clock::time_point> began = std::nullopt);
    // The program ends now: the keep's looks stop and the question goes.
    void endQuit();
    // The musician called the quit off (Cancel, the Save As chooser cancelled).
    void stayAfterQuit();
    // Before the program quits, without waiting: the recovery copy and the
    // storage file are handed the work as it is now, each to be written on
    // its own thread.
    void handOverBeforeQuit();
    // The quit once its keep ended: on at once when all was written (or
    // nobody may be asked), else the question, which names the files of the
    // question's own Save As that were `notSaved` as well.
    void quitOrAsk(const QuitKeeping::Kept& kept, const juce::StringArray& notSaved = {});
    // The question's Save As...: the project written off the window, then the
    // quit, within the bound begun when the name is chosen; asked again
    // (and said on standard error) when it could not be written, a quit with
    // the file named at the end when it did not finish in time; a stay when
    // the chooser was cancelled.
    void saveAsThenQuit();
    // Looks, without waiting, at the storage file, the recovery copy and the
    // file actions under way (QuitKeeping) until all are written or past
    // the quit's bound, then `done` with what was not written; or, following,
    // for as long as the look lives, `done` whenever that changed.
    void keepForTheQuit(QuitKeeping::Done done, QuitKeeping::Looks looks = QuitKeeping::Looks::UntilEnded);
    // How the recovery copy's write for the quit ended, as far as is known now.
    QuitKeeping::End recoveryKept();
    void chooseSaveFile(const juce::String& title, std::function<void(const juce::File&)> chosen,
                        std::function<void()> cancelled = {});
    void tell(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    // What a write found, said once it ended, when the musician may be
    // playing: a notice that takes no key (showNotice).
    void tellWritten(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    void restoreFactoryStyle(const files::Style& entry);
    // A write at once is on the message thread, which never waits for
    // another write of the file: what each waits for the file's turn.
    static std::chrono::milliseconds turnWait(bool offTheWindow);
    // The write at once (a script's) or handed to the file actions (the
    // musician's); `done` says its outcome. True when written at once.
    // A project save is noted with what it writes (`save`).
    bool writeFile(bool offTheWindow, const juce::File& target, app::FileActionWriter::Write write,
                   FileActions::Done done, std::optional<NotedSave> save = std::nullopt);
    bool writeProject(const juce::File& file, bool offTheWindow, std::function<void(bool written)> saved);
    // A save refused or failed, in the status and a notice.
    void sayNotSaved(const juce::File& file, const juce::String& why);
    bool exportMidiTo(const juce::File& file, bool offTheWindow);
    bool saveStyleTo(const juce::String& name, bool offTheWindow);
    void showStylesFolder();
    void handToRecovery(RecoveryWriter::Snapshot snapshot);

    // ---- the restore at start (project_files_restore.cpp)
    struct LeftAtStart;  // what the last run left of the work, as read
    LeftAtStart readWhatWasLeft();
    // Decides which copy the page shows (gui/project/keeping/newest_work.h) and loads
    // it; a copy that does not load is passed over and the rule asked again.
    // The recovery copy's report, when it does not restore, goes to `unrestored`.
    StartDecision takeNewestWork(LeftAtStart& left, files::LoadReport& unrestored);
    // Whether the work as loaded from the storage file's session holds the
    // work of that copy (its meta and carried parts standing in for the
    // session's, which keeps none) of the same project.
    bool sessionHoldsWorkOf(const RecoveryCopy& copy, const CopyOnDisk& session);
    // The same of a project's text, whatever project it is of.
    bool sessionHoldsWorkIn(const std::string& text);
    // Whether the project file at `path` holds the work of the copy the
    // start takes (the session as loaded, the recovery copy or its temporary).
    bool fileHoldsWorkTaken(const LeftAtStart& left, StartTakes takes, const std::string& path);
    // The project the decision names, made current with what it holds as the
    // baseline (the meta and carried parts of a session taken come from it):
    // the work's text as the page now has it.
    std::string nameTheWork(const StartDecision& decision, const LeftAtStart& left);
    juce::String keepTakenTemporary(LeftAtStart& left);
    static bool keepUnreadableCopy(const juce::File& copy, files::LoadReport& report);
    // The temporaries writes left beside the files noted as written and the
    // files the copies name (their projects and saves, the note's), kept,
    // finished or removed, and said.
    void keepUnfinishedWrites(const LeftAtStart& left, juce::StringArray& said);
    // Loads the work of the project file a save noted last wrote, as the
    // work of that file; false where it does not load.
    bool loadSavedFile(const std::string& path);
    // The project file read over the defaults; false when it is not whole.
    bool readProjectFile(const juce::File& file, files::ProjectDocument& document);
    // The meta and the parts a project carries unread, which the session does not keep.
    void takeCarriedParts(const files::ProjectDocument& document);
    void takeRecoveryOutcomes(bool withTitle);
    // The title for the text of the numbered snapshot.
    void titleFrom(const std::string& text, std::uint64_t snapshot);

    std::uint64_t lastHanded = 0;        // the number of the last snapshot handed over
    // The first snapshot handed of the work the last holds: once the copy
    // holds that one's, it holds the work (the quit's judgement, never what
    // is written). The quit's own snapshot of work already being written is
    // not waited for behind that write.
    std::uint64_t firstSnapshotOfTheWork = 0;
    // Whether the recovery copy in place holds the work handed last.
    bool recoveryHoldsTheWork() const;
    // The write of the work that has run longest now, leaving out, with
    // `unkeptOnly`, a place whose copy holds the work.
    std::optional<KeepingNotices::Write> longestWriteUnderWay(bool unkeptOnly) const;
    std::uint64_t titleSnapshot = 0;     // the snapshot the title was judged by
    std::uint64_t lastCaptureCount = 0;  // the work count of the last capture made here
    // Gone with this object, so that an outcome posted after it finds it gone.
    const std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
    // Counts the saves stamped into the meta, and the projects put in place
    // (New, Open): a save that ends after a later one began, or after another
    // project came, does not take its own back nor make its file current.
    std::uint64_t saveStamps = 0;
    std::uint64_t projectsPutInPlace = 0;
    QuitStage quitStage = QuitStage::None;
    // The quit's looks under way: its keep, or the question's following.
    std::unique_ptr<QuitKeeping> quitKeeping;
    juce::Component::SafePointer<juce::AlertWindow> quitQuestion;  // while it is open
    // What the project file holds (the baseline), shared with the recovery
    // copy's writer, which says in the copy whether the work equals it.
    std::shared_ptr<const std::string> fileHolds;
    // The musician's last save chosen whose write has not been said: every
    // copy of the work names it (its file, and the digest and text of what
    // it writes) beside the project it leaves, so that the next start knows
    // where the work went, however the run ends. Cleared when its outcome
    // is said, or by New or Open.
    struct SaveChosen {
        juce::File file;
        std::uint64_t digest = 0;
        std::shared_ptr<const std::string> text;
    };
    std::optional<SaveChosen> saveChosen;
    // The project the work belongs to as the copies name it, `text` being
    // the work as it is now and `modified` whether it differs from its file.
    model::ProjectOfWork projectOfWork(const std::string& text, bool modified) const;
    // Notes each file a file action writes before its write begins, for the
    // next start (shared with the file actions' thread).
    std::shared_ptr<BegunWrites> begunWrites;
    // Made last and stopped first: their outcomes reach the members above.
    std::unique_ptr<FileActions> fileActions;
    std::unique_ptr<RecoveryWriter> recovery;
};

// Where autosave keeps its copies: "Recovery" beside the default storage
// file "storage.json", else "<storage name>.recovery" beside the file;
// none without a storage file (a store that never writes).
juce::File recoveryFolderFor(const juce::File& storageFile);

}  // namespace lr8::gui
