#pragma once

#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>

namespace lr8::gui {

// The autosave's copy of the work and the note of the project file it
// belongs to, in the recovery folder.
inline constexpr const char* kRecoveryProjectName = "current.lyrane";
inline constexpr const char* kRecoveryStateName = "state.json";

// The largest "state.json" read: the autosave writes a path and a time, a
// few hundred bytes (a path of the longest the system allows, every byte
// escaped, stays under 32 KB). A larger one is not read.
inline constexpr std::uintmax_t kMaxRecoveryStateBytes = 64u * 1024u;

// The text of "state.json": {"file": projectPath, "written": now}, compact.
// The writer puts it in place only when the project file it names changed,
// so "written" is when the recovery copy was last given to that file.
std::string recoveryStateText(const juce::String& projectPath);

// The project file "state.json" names, when it is a readable object with a
// non-empty "file" string, no larger than kMaxRecoveryStateBytes; else empty.
juce::String recoveryStateFile(const juce::File& folder);

}  // namespace lr8::gui
