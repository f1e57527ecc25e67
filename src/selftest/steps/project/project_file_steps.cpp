/*
 * Saves, reopens, autosaves and exports a project in the temporary folder, and tells the states
 * apart by their tempo. The steps form a chain: fileSave writes the file and sets `quiet` for all
 * that follow, fileChangeThenOpen needs that file, and the two after it expect it to be the
 * current project. Results are gathered into flags before the verdict, so a failure text shows
 * each of them along with the status or the tempo.
 */
#include "selftest/steps/project/project_file_steps.h"

#include <cstring>

#include "files/midi/midi_import_file.h"
#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/page/lyrane_view.h"
#include "gui/project/keeping/recovery_files.h"
#include "selftest/steps/step_support.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui::steps {

namespace {
constexpr const char* kProjectStem = "lr8_selftest_project";
constexpr const char* kProjectName = "lr8_selftest_project.lyrane";
constexpr const char* kBrokenName = "lr8_selftest_broken.lyrane";
constexpr const char* kMidiName = "lr8_selftest.mid";
// A project whose music has no slots: the reader refuses it.
constexpr const char* kBrokenText = R"({"format":"lyrane8-project","version":1,"music":{"slots":[]}})";
// Three different tempos mark three states: 133 is in the saved file, 99 is an unsaved change that
// opening must discard, and 121 is found only in the autosaved work.
constexpr double kSavedTempo = 133;
constexpr double kChangedTempo = 99;
constexpr double kRecoveredTempo = 121;
// Four slots and the drums, after the tempo track.
constexpr int kMidiTracks = 6;

juce::File temporaryFile(const char* name) {
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(name);
}

ProjectFiles& projectFiles(SelfTestRunner& runner) { return runner.getView().getProjectFiles(); }

void setTempo(SelfTestRunner& runner, double bpm) {
    withModel(runner, [bpm](app::Lyrane& model) { model.setTempo(bpm); });
}

double tempo(SelfTestRunner& runner) {
    return withModel(runner, [](app::Lyrane& model) { return model.bpm; });
}

// The file read over the factory-fresh project, as opening it would; the
// document stays empty when the file is not there. True when the reader
// took it.
bool readProject(SelfTestRunner& runner, const juce::File& file, files::ProjectDocument& document) {
    std::string text, unreadable;
    if (!files::readProjectFileText(file.getFullPathName().toStdString(), text, unreadable)) return false;
    files::ProjectDocument defaults;
    // The defaults come from the model, and the reader lays the file's text over them.
    withModel(runner, [&defaults](app::Lyrane& model) { model.defaultProject(defaults); });
    return files::readProjectText(text, defaults, document).ok;
}

// Where the autosave of the self-test's own storage file keeps its copy.
juce::File recoveryFolder(SelfTestRunner& runner) {
    // The folder sits beside the storage file and shares its name up to the extension: state.json
    // would give state.recovery.
    const juce::File storage(juce::String(runner.getView().getContext().core->storagePath));
    return storage.getSiblingFile(storage.getFileNameWithoutExtension() + ".recovery");
}

}  // namespace

bool titleNamesTestProject(const juce::String& title) { return title.contains(kProjectStem) && !title.endsWith("*"); }

bool midiHeaderRight(const juce::MemoryBlock& bytes) {
    const auto* data = static_cast<const unsigned char*>(bytes.getData());
    // The size is tested first, so bytes 9 and 11 exist when they are read. The header takes 14
    // bytes, and a file with nothing after it fails too. Format and track count are stored high
    // byte first, which puts their low bytes at 9 and 11.
    return bytes.getSize() > 14 && std::memcmp(data, "MThd", 4) == 0 && data[9] == 1 && data[11] == kMidiTracks;
}

juce::String fileSave(SelfTestRunner& runner) {
    ProjectFiles& files = projectFiles(runner);
    // From here on a failure reaches the status text only: no box blocks the run.
    files.quiet = true;
    const juce::File file = temporaryFile(kProjectName);
    // A file left by an earlier run could otherwise pass for the one saved here.
    file.deleteFile();
    setTempo(runner, kSavedTempo);

    // The order counts: the tempo change must show as modified before the save, and the mark must
    // be gone after it.
    const bool dirty = files.isModified();
    const bool saved = files.saveProject(file);
    const bool clean = !files.isModified();
    const juce::String title = runner.getView().getTitle();
    const bool titleRight = titleNamesTestProject(title);
    files::ProjectDocument document;
    const bool reads = readProject(runner, file, document) && document.music.tempo == kSavedTempo;

    if (dirty && saved && clean && titleRight && reads) return {};
    return "dirty " + flagText(dirty) + " saved " + flagText(saved) + " clean " + flagText(clean) + " title '" + title +
           "' reads " + flagText(reads) + " " + files.status;
}

juce::String fileChangeThenOpen(SelfTestRunner& runner) {
    ProjectFiles& files = projectFiles(runner);
    const juce::File file = temporaryFile(kProjectName);
    // With 99 in the model, reading 133 after the open proves that the file's content was really
    // loaded.
    setTempo(runner, kChangedTempo);
    const bool dirty = files.isModified();
    const bool opened = files.openProject(file, false);
    const double bpm = tempo(runner);

    if (dirty && opened && bpm == kSavedTempo && !files.isModified() &&
        files.loadRecentProjects().contains(file.getFullPathName()))
        return {};
    return "dirty " + flagText(dirty) + " opened " + flagText(opened) + " bpm " + juce::String(bpm) + " " +
           files.status;
}

juce::String fileBrokenRefused(SelfTestRunner& runner) {
    ProjectFiles& files = projectFiles(runner);
    const juce::File broken = temporaryFile(kBrokenName);
    broken.replaceWithText(kBrokenText, false, false, "\r\n");
    const bool opened = files.openProject(broken, false);
    const double bpm = tempo(runner);

    // A refusal must leave the open project alone: the tempo is still 133 and the current file is
    // still the saved one. The words "four slots" in the status tie the refusal to the empty slot
    // list and not to some other error.
    if (!opened && bpm == kSavedTempo && files.currentFile.getFileName() == kProjectName &&
        files.status.contains("four slots"))
        return {};
    return "opened " + flagText(opened) + " bpm " + juce::String(bpm) + " " + files.status;
}

juce::String fileRecoveryCopy(SelfTestRunner& runner) {
    ProjectFiles& files = projectFiles(runner);
    setTempo(runner, kRecoveredTempo);
    // The files are read straight after these two calls, so both must have finished writing when
    // they return.
    files.autosaveNow();
    files.keepRecoveryNow();

    const juce::File folder = recoveryFolder(runner);
    files::ProjectDocument document;
    const bool recovery = readProject(runner, folder.getChildFile("current.lyrane"), document);
    // The state file must name the saved project, which links the recovery copy to the file it
    // belongs to.
    const bool state = recoveryStateFile(folder).contains(kProjectName);

    // The autosave is no save: the work still differs from the saved file.
    if (recovery && document.music.tempo == kRecoveredTempo && state && files.isModified()) return {};
    return "recovery " + flagText(recovery) + " tempo " + juce::String(document.music.tempo) + " state " +
           flagText(state);
}

juce::String fileMidiRoundTrip(SelfTestRunner& runner) {
    ProjectFiles& files = projectFiles(runner);
    const juce::File file = temporaryFile(kMidiName);
    const bool exported = files.exportMidi(file);
    std::string bytes, unreadable;
    // The header is checked on the bytes in the file, before the same file is imported again.
    const bool header = files::readMidiImportFile(file.getFullPathName().toStdString(), bytes, unreadable) &&
                        midiHeaderRight(juce::MemoryBlock(bytes.data(), bytes.size()));
    const bool imported = files.importMidi(file);

    // The status is read after the import, so it must be the import's own message and not the
    // export's.
    if (exported && header && imported && files.status.startsWith("imported")) return {};
    return flagText(exported) + " " + flagText(header) + " " + flagText(imported) + " " + files.status;
}

}  // namespace lr8::gui::steps
