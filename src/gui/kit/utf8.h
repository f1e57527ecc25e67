#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// Our texts (UTF-8 in the sources and the model) as JUCE strings.
inline juce::String utf8(const char* text) { return juce::String::fromUTF8(text); }
inline juce::String utf8(const std::string& text) { return juce::String::fromUTF8(text.c_str()); }

}  // namespace lr8::gui
