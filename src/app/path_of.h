#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace lr8::app {

// A file's full path, for the standard library's calls and for what is said.
inline std::string pathOf(const juce::File& file) { return file.getFullPathName().toStdString(); }

}  // namespace lr8::app
