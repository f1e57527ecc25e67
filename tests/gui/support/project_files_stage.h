#pragma once

#include <memory>
#include <string>

#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/project/project_files.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "support/temp_folder.h"

namespace lr8::gui {

// The tempo a project file holds; -1 when it does not read.
inline double savedTempo(const juce::File& file) {
    std::string text, error;
    files::ProjectDocument defaults, document;
    if (!files::readProjectFileText(file.getFullPathName().toStdString(), text, error)) return -1;
    return files::readProjectText(text, defaults, document).ok ? document.music.tempo : -1;
}

// A quiet ProjectFiles on a headless model, its recovery folder in a fresh
// temporary folder, the titles it sends kept in `title`. The model's store
// has no file unless a storage path is given.
struct ProjectFilesStage {
    explicit ProjectFilesStage(const juce::File& recovery = {}, const std::string& storagePath = {})
        : view(storagePath) {
        files = std::make_unique<ProjectFiles>(&view.ctx, recovery == juce::File() ? folder("Recovery") : recovery);
        files->quiet = true;
        files->onTitle = [this](const juce::String& text) { title = text; };
    }

    juce::File folder(const std::string& relative) const {
        return juce::File(juce::String((temp.path() / relative).string()));
    }
    // A chooser that picks `file` at once (an empty file: cancelled) and
    // remembers what it was asked.
    void scriptChooser(const juce::File& file) {
        files->chooseFile = [this, file](const ChooserRequest& request, std::function<void(const juce::File&)> done) {
            asked = request;
            done(file);
        };
    }
    // Runs the message loop until the file actions' writes are said: the
    // musician's saves and exports are written off the window.
    bool written() {
        return runMessageLoopUntil([this] { return !files->fileActionsUnderWay(); }, 60000);
    }
    void setTempo(double bpm) {
        view.act([bpm](app::Lyrane& model) { model.setTempo(bpm); });
    }
    double tempo() {
        return view.read([](app::Lyrane& model) { return model.bpm; });
    }

    lr8::test::TempFolder temp;
    ViewFixture view;
    std::unique_ptr<ProjectFiles> files;
    juce::String title;
    ChooserRequest asked;
};

}  // namespace lr8::gui
