/*
 * Turns the project into MIDI bytes in memory and those bytes into files, and turns a chosen MIDI
 * file back into music in the model. Both ways of exporting meet in one function, which renders
 * first and hands only the disk write and its report to writeFile. Import reads the file under a
 * size bound, lets the model parse it and reports the outcome. A drag renders the whole project
 * too, then reads the bytes back to keep a single part's track. Each path leaves its outcome in
 * the status line, and export and import also show it in a box.
 */
#include <algorithm>

#include "files/limited_file.h"
#include "files/midi/midi_file_reader.h"
#include "files/midi/midi_file_writer.h"
#include "files/midi/midi_import_file.h"
#include "gui/kit/model_access.h"
#include "gui/kit/utf8.h"
#include "gui/project/file_report_texts.h"
#include "gui/project/file_writes.h"
#include "gui/project/project_files.h"
#include "gui/project/slot_midi_file.h"

// Standard MIDI files on the user's side: export and import with their
// choosers and reports, and the file of one part dragged out of the page.
// The export plays the project offline and takes the model lock itself only
// while it reads the project; the file is written after.
namespace lr8::gui {

namespace {

constexpr const char* kNothingToWrite = "nothing to write, the music in view plays no notes and no drum hits";

// True only when no count is above zero: counts of 0, 0 and 3 give false. An empty list of counts
// also gives true, so it is treated as nothing to write.
bool playsNothing(const files::MidiExportResult& result) {
    return std::all_of(result.noteCounts.begin(), result.noteCounts.end(), [](std::int32_t n) { return n <= 0; });
}

}  // namespace

void ProjectFiles::exportMidiDialog() {
    const juce::File folder = chooserFolder();
    chooseFile({"Export MIDI", folder.getChildFile(projectName() + ".mid"), "*.mid;*.midi",
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting},
               [this](const juce::File& file) {
                   if (file == juce::File()) return;
                   // The extension test ignores case, so "song.MID" stays as it is, while
                   // "song.wav" becomes "song.mid".
                   exportMidiSoon(file.hasFileExtension("mid;midi") ? file : file.withFileExtension("mid"));
               });
}

bool ProjectFiles::exportMidi(const juce::File& file) { return exportMidiTo(file, false); }

void ProjectFiles::exportMidiSoon(const juce::File& file) { exportMidiTo(file, true); }

bool ProjectFiles::exportMidiTo(const juce::File& file, bool offTheWindow) {
    // Shared, because the callbacks below may run after this function has returned and still need
    // the bytes and the counts.
    auto result = std::make_shared<files::MidiExportResult>();
    auto bytes = std::make_shared<std::string>(application().renderMidiExport(result.get()));
    // A render can succeed and still hold no notes. Emptying the bytes sends that case down the
    // same path as a failed render, which brings its own error text.
    if (!bytes->empty() && playsNothing(*result)) {
        bytes->clear();
        result->error = kNothingToWrite;
    }
    if (bytes->empty()) {
        status = "MIDI not exported: " + utf8(result->error);
        tell(juce::MessageBoxIconType::WarningIcon, "MIDI not exported", utf8(result->error));
        return false;
    }
    // The first callback does the disk work and uses only what it captured, not this object; no
    // value from it means the file was written. The second takes that outcome and sets the status
    // and the report.
    return writeFile(
        offTheWindow, file,
        [file, bytes, wait = turnWait(offTheWindow)]() -> std::optional<std::string> {
            juce::String why;
            if (replaceFileWithBytes(file, *bytes, why, wait)) return std::nullopt;
            return why.toStdString();
        },
        [this, file, result](const std::optional<std::string>& trouble) {
            if (trouble) {
                status = "could not write " + file.getFullPathName() + ": " + utf8(*trouble);
                tellWritten(juce::MessageBoxIconType::WarningIcon, "MIDI not exported",
                            "Could not write " + file.getFullPathName() + "\n" + utf8(*trouble));
                return;
            }
            const juce::String report = midiExportReport(file.getFileName(), *result);
            status = "exported " + report;
            tellWritten(juce::MessageBoxIconType::InfoIcon, "MIDI exported", report);
        });
}

void ProjectFiles::importMidiDialog() {
    chooseFile(
        {"Import MIDI", juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.mid;*.midi;*.smf;*.kar",
         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
        [this](const juce::File& file) {
            if (file == juce::File()) return;
            // Asked even when quiet: the import replaces the music.
            askFileQuestion(juce::MessageBoxIconType::QuestionIcon, "Import MIDI",
                            "The file replaces the music: ORIGINAL, CAPTURED and BUILD of all four slots and "
                            "the drum patterns are cleared, then the file's parts go into ORIGINAL from P1. "
                            "The sounds stay. Save the project first to keep what is there now.",
                            {"Import", "Cancel"}, [this, file](int answer) {
                                // Buttons are numbered from 1, so Cancel or any other answer
                                // leaves the music as it was.
                                if (answer == 1) importMidi(file);
                            });
        });
}

bool ProjectFiles::importMidi(const juce::File& file) {
    // A file over the bound is refused before a byte of it is read.
    std::string bytes;
    const files::FileRead read =
        files::readLimitedFile(file.getFullPathName().toStdString(), files::kMaxMidiFileBytes, bytes);
    if (read == files::FileRead::TooLarge) {
        status = "MIDI not imported: " + utf8(files::kMidiFileTooLarge);
        tell(juce::MessageBoxIconType::WarningIcon, "MIDI not imported", utf8(files::kMidiFileTooLarge));
        return false;
    }
    if (read != files::FileRead::Ok) {
        status = "not found: " + file.getFullPathName();
        tell(juce::MessageBoxIconType::WarningIcon, "MIDI not imported", "Could not read " + file.getFullPathName());
        return false;
    }
    // The call returns the finished result, so the bytes can be passed by reference.
    const files::MidiImportResult result =
        actUnlocked(*context, [&bytes](app::Lyrane& model) { return model.importMidiFile(bytes); });
    updateWindowTitle();
    const juce::String text = midiImportReport(file.getFileName(), result);
    status = (result.ok ? "imported " : "MIDI not imported: ") + text;
    tell(result.ok ? juce::MessageBoxIconType::InfoIcon : juce::MessageBoxIconType::WarningIcon,
         result.ok ? "MIDI imported" : "MIDI not imported", text);
    return result.ok;
}

// Returns an empty File on every failure, with the reason in the status line and no box. The index
// runs from 0 to kDrumPart inclusive.
juce::File ProjectFiles::makeSlotMidiFile(int index) {
    if (index < 0 || index > kDrumPart) return {};
    files::MidiExportResult result;
    const std::string bytes = application().renderMidiExport(&result);
    const std::string part = midiPartName(index);
    if (bytes.empty()) {
        status = "MIDI not made: " + utf8(result.error);
        return {};
    }
    // The counts share the part index, so the range check above also guards this lookup.
    const int played = result.noteCounts[static_cast<std::size_t>(index)];
    if (played <= 0) {
        status = utf8(part) + " plays nothing";
        return {};
    }
    files::MidiFile whole;
    std::string error;
    if (!files::readMidiFile(bytes, whole, error)) {
        status = "MIDI not made: " + utf8(error);
        return {};
    }
    // The track is found by the part's name, not by its position in the file.
    const std::optional<files::MidiFile> kept = keepPartTrack(whole, part);
    if (!kept) {
        status = "MIDI not made: no " + utf8(part) + " track";
        return {};
    }
    const juce::File folder = dragFolder();
    // Earlier drag files go when the next one is made, not straight after their drag, since the
    // drop target reads the file by its path.
    removeOldDragFiles(folder, juce::Time::getCurrentTime());
    const juce::File file = folder.getChildFile(
        juce::File::createLegalFileName(projectName() + " - " + utf8(kept->tracks.front().name)) + ".mid");
    juce::String why;
    // Written directly rather than through writeFile: the file must be complete on disk when this
    // function returns, because the drag starts next.
    if (!replaceFileWithBytes(file, files::writeMidiFile(*kept), why, model::kNoTurnWait)) {
        status = "could not write " + file.getFullPathName() + ": " + why;
        return {};
    }
    status = "drag " + file.getFileName() + ": " + juce::String(played) + (index == kDrumPart ? " hits" : " notes");
    return file;
}

void ProjectFiles::dragSlotMidi(int index, juce::Component* source) {
    const juce::File file = makeSlotMidiFile(index);
    if (file == juce::File()) return;
    // The false lets the drop target copy the file but not move it.
    juce::DragAndDropContainer::performExternalDragDropOfFiles({file.getFullPathName()}, false, source);
}

}  // namespace lr8::gui
