#pragma once

#include <functional>
#include <string>

#include <juce_core/juce_core.h>

// The file side of the sound browser's IMPORT and EXPORT, kept apart from the
// model: files are read and written here, never under the model lock.
namespace lr8::gui {

// Reads each chosen file whole (files that are gone are skipped, files over
// the preset size limit refused unread), hands its text to importOne (which
// takes the model lock for that one call and says whether the text was a
// preset) and returns the warning naming only the files that failed; empty
// when none did.
juce::String importPresetFiles(const juce::Array<juce::File>& files,
                               const std::function<bool(const std::string&)>& importOne);

// Writes preset text to the chosen file with its extension made ".json",
// UTF-8 without byte-order mark, "\r\n" line endings, through a temporary
// beside it, holding the file's turn (model/storage/write_turn.h) as every
// write of a file does. False when it fails. Not on the message thread.
bool writePresetFile(const juce::File& chosen, const std::string& text);

}  // namespace lr8::gui
