#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/load_report.h"
#include "files/project/project_file.h"
#include "files/style/style.h"
#include "gui/project/file_dialogs.h"
#include "gui/project/folder_opener.h"
#include "gui/view_context.h"
#include "session/lyrane.h"

namespace lr8::gui {

// The one object behind the File menu: the current project file and whether
// the work differs from it, New / Open / Save / Save As with their choosers
// and questions, the recent projects, the window title, the autosave into the
// recovery folder and the restore at start, the MIDI export, import and drag,
// and the styles. Message thread only.
//
// The model lock is held only while the application object is read or
// changed: texts are made and files written after it is released.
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
    // True when the project was written; a failure changes nothing here.
    bool saveProject(const juce::File& file);
    // The File menu, shown asynchronously below `target` (the FILE button).
    void showFileMenu(juce::Component* target);
    juce::PopupMenu buildFileMenu();
    void handleFileMenu(int id);
    // Runs `then` at once when nothing is unsaved, after the user's answer to
    // "Unsaved changes", or never.
    void confirmDiscard(std::function<void()> then);
    // Before the program quits: writes the recovery copy and the storage file
    // now, the quit's bound beginning. When both are written `quit` runs at
    // once; otherwise a box says what could not be written and offers Save
    // As (then `quit`), quitting anyway, or staying; the bound begins again
    // at a quit answered.
    void confirmQuit(std::function<void()> quit);
    bool isModified();
    juce::String projectName() const;
    void updateWindowTitle();
    // The title for a snapshot of the work just made (the project text a
    // capture gives): modified when it differs from the baseline.
    void titleFor(const std::string& text);
    // After New, Open and Save: the work, as the snapshot just made, goes to
    // the recovery folder at once and the title says whether it is saved. One
    // snapshot serves both; a large project takes a while to write.
    void showWork(const std::string& text);
    void showReport(const juce::String& title, const files::LoadReport& report);
    juce::StringArray loadRecentProjects() const;
    void addRecentProject(const juce::File& file);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int id, int topLevelMenuIndex) override;

    // ---- autosave and recovery (project_files_autosave.cpp)
    std::string snapshotProject();
    bool differsFromBaseline(const std::string& text);
    std::string freshProjectText();
    void writeAutosave(const std::string& text, bool force);
    void autosave(bool force);
    void autosaveNow();
    void timerCallback() override;
    void restoreLastWork();

    // ---- MIDI files (project_files_midi.cpp)
    void exportMidiDialog();
    bool exportMidi(const juce::File& file);
    void importMidiDialog();
    bool importMidi(const juce::File& file);
    // Parts 0..3 are the slots, 4 the drums; an empty file when nothing was made.
    juce::File makeSlotMidiFile(int index);
    void dragSlotMidi(int index, juce::Component* source);

    // ---- styles (project_files_styles.cpp)
    void applyStyle(const files::Style& style);
    bool saveStyle(const juce::String& name);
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
    std::string baselineText;
    std::string lastAutosavedText;
    std::unique_ptr<juce::FileChooser> chooser;
    // Where the dialogs choose their files; the native chooser unless a test
    // scripts one.
    ChooseFile chooseFile;
    bool shownModified = false;
    bool busy = false;
    bool quitQuestionOpen = false;
    // The largest project text Save and the autosave write: what opens again.
    std::uintmax_t largestProjectBytes = files::kMaxProjectFileBytes;
    // Shows the styles folder; watches the program it starts until it ends.
    FolderOpener folderOpener;

private:
    app::Lyrane& application() const;
    // Where a chooser starts: the open project's folder, else the user's documents.
    juce::File chooserFolder() const;
    void saveThenContinue(int answer, std::function<void()> then);
    void chooseSaveFile(const juce::String& title, std::function<void(const juce::File&)> chosen);
    void tell(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);
    void restoreFactoryStyle(const files::Style& entry);
    void showStylesFolder();
};

// Where autosave keeps its copies: "Recovery" beside the default storage
// file "storage.json", else "<storage name>.recovery" beside the file;
// none without a storage file (a store that never writes).
juce::File recoveryFolderFor(const juce::File& storageFile);

}  // namespace lr8::gui
