#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// Puts the bytes at the target through a temporary file beside it and a
// rename, creating the target's folder when missing: a kill at any moment
// leaves the old file or the new one whole. False, with the reason in `why`,
// when the folder or the file could not be written.
bool replaceFileWithBytes(const juce::File& target, const std::string& bytes, juce::String& why);
// The pieces one after the other, as one file.
bool replaceFileWithBytes(const juce::File& target, std::initializer_list<std::string_view> pieces, juce::String& why);

}  // namespace lr8::gui
