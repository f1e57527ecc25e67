#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/view_context.h"

namespace lr8::gui {

// The project's file handling as far as the page needs it today: the window
// title callback and the calls the page makes at start, on the File
// shortcuts and at the end. Nothing is read or written yet; the File menu,
// autosave and recovery replace these.
class ProjectFiles {
public:
    ProjectFiles(ViewContext* context, juce::File recoveryFolder);

    void restoreLastWork() {}
    void autosaveNow() {}
    void save() {}
    void saveAs() {}
    void openProjectDialog() {}
    void newProject() {}
    // The File menu under `target` (the FILE button).
    void showFileMenu(juce::Component* target) { (void)target; }
    // Drags a slot's MIDI (0..3, 4 for the drums) out of the window from `source`.
    void dragSlotMidi(int index, juce::Component* source) { (void)index, (void)source; }

    // Receives the window title whenever the current project changes.
    std::function<void(const juce::String&)> onTitle;

    ViewContext* const context;
    const juce::File recoveryFolder;
};

// Where autosave keeps its copies: "Recovery" beside the default storage
// file "storage.json", else "<storage name>.recovery" beside the file;
// none without a storage file (a store that never writes).
juce::File recoveryFolderFor(const juce::File& storageFile);

}  // namespace lr8::gui
