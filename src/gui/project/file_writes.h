#pragma once

#include <chrono>
#include <string>

#include <juce_core/juce_core.h>

#include "model/storage/write_turn.h"

namespace lr8::gui {

// Puts the bytes at the target through a temporary file beside it and a
// rename, creating the target's folder when missing: a kill at any moment
// leaves the old file or the new one whole. The write holds the file's turn,
// waited for no longer than `wait`, so no other write of the file meets it.
// False, with the reason in `why`, when the folder or the file could not be
// written.
bool replaceFileWithBytes(const juce::File& target, const std::string& bytes, juce::String& why,
                          std::chrono::milliseconds wait = model::kLongestTurnWait);

}  // namespace lr8::gui
