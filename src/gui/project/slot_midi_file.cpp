#include "gui/project/slot_midi_file.h"

namespace lr8::gui {

std::string midiPartName(int part) { return part == kDrumPart ? "DRUMS" : "SLOT " + std::to_string(part + 1); }

std::optional<files::MidiFile> keepPartTrack(const files::MidiFile& file, const std::string& partName) {
    for (const files::MidiTrack& track : file.tracks) {
        if (track.name.rfind(partName, 0) != 0) continue;
        files::MidiFile kept;
        kept.division = file.division;
        kept.tempos = file.tempos;
        kept.numerator = file.numerator;
        kept.denominator = file.denominator;
        // One track as a format 0 file: a format 1 file would add a conductor
        // track, and the part is meant to arrive as the one track it is.
        kept.format = 0;
        kept.tracks.push_back(track);
        return kept;
    }
    return std::nullopt;
}

juce::File dragFolder() {
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(kDragFolderName);
}

void removeOldDragFiles(const juce::File& folder, juce::Time now) {
    const juce::Time cutoff = now - juce::RelativeTime::days(1);
    for (const juce::File& file : folder.findChildFiles(juce::File::findFiles, false, "*.mid")) {
        if (file.getLastModificationTime() < cutoff) file.deleteFile();
    }
}

}  // namespace lr8::gui
