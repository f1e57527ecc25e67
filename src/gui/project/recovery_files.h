#pragma once

#include <string>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// The autosave's copy of the work and the note of the project file it
// belongs to, in the recovery folder.
inline constexpr const char* kRecoveryProjectName = "current.lyrane";
inline constexpr const char* kRecoveryStateName = "state.json";

// Writes the project text to "current.lyrane" and, only when that worked,
// {"file": projectPath, "written": now} to "state.json", each through a
// temporary file and a rename. True when the project text was written; the
// state file's outcome does not count.
bool writeRecoveryFiles(const juce::File& folder, const std::string& projectText, const juce::String& projectPath);

// The project file "state.json" names, when it is a readable object with a
// non-empty "file" string; else empty.
juce::String recoveryStateFile(const juce::File& folder);

}  // namespace lr8::gui
