#pragma once

#include <optional>
#include <string>

#include <juce_core/juce_core.h>

#include "files/midi/midi_file.h"

// The MIDI file of one part that the user drags out of the page.
namespace lr8::gui {

inline constexpr int kDrumPart = 4;
inline constexpr const char* kDragFolderName = "Lyrane 8 MIDI";

// "SLOT n" for parts 0..3, "DRUMS" for part 4.
std::string midiPartName(int part);

// The file with only the first track whose name begins with the part's name
// (division, tempos and time signature kept), as a single-track format 0
// file; none without such a track.
std::optional<files::MidiFile> keepPartTrack(const files::MidiFile& file, const std::string& partName);

// The folder "Lyrane 8 MIDI" in the temporary folder.
juce::File dragFolder();

// Drag files are only needed while a drag runs; those last written more than
// a day before `now` are removed so the folder does not fill up.
void removeOldDragFiles(const juce::File& folder, juce::Time now);

}  // namespace lr8::gui
