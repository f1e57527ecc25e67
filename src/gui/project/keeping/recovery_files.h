#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <juce_core/juce_core.h>

#include "model/storage/project_of_work.h"

namespace lr8::gui {

// The autosave's copy of the work and the note of the project file it
// belongs to, in the recovery folder.
inline constexpr const char* kRecoveryProjectName = "current.lyrane";
inline constexpr const char* kRecoveryStateName = "state.json";

// Whether `file` is the recovery copy in `folder`, by its resolved path (a
// folder reached through a link or "..", as a chooser may give it, is the
// same folder); only a file of the copy's name is looked for. The autosave
// writes that copy over with whatever work is on the page: it is never a
// project's file.
bool isRecoveryCopy(const juce::File& folder, const juce::File& file);

// The largest "state.json" read: the autosave writes a path and a time, a
// few hundred bytes (a path of the longest the system allows, every byte
// escaped, stays under 32 KB). A larger one is not read.
inline constexpr std::uintmax_t kMaxRecoveryStateBytes = 64u * 1024u;

// The text of "state.json": {"file": projectPath, "written": now}, compact.
// The writer puts it in place only when the project file it names changed,
// so "written" is when the recovery copy was last given to that file.
std::string recoveryStateText(const juce::String& projectPath);

// The recovery copy is a project file whose first members are the copy's
// own: the work count (model/storage/work_count.h) of the capture it was
// written from, as digits in a string, and the project file the work belongs
// to: {"lyrane8.workCount":"42","lyrane8.project":{"file":"/a.lyrane",
// "saved":true}, ...the project...}. They are taken off again as the copy is
// read; a copy without them (written by an older version) counts 0 and
// names no project.
std::string countedRecoveryText(const std::string& projectText, std::uint64_t count,
                                const model::ProjectOfWork& project);

// A recovery copy (or its temporary) as read back: the project text without
// the copy's own members.
struct RecoveryCopy {
    bool read = false;                            // the file was there and read whole within the bound
    std::string text;                             // the project text
    std::uint64_t count = 0;                      // 0: none written in it
    std::optional<model::ProjectOfWork> project;  // none: written by an older version
    std::string unreadable;                       // why it was not read, when it was there
};

// The project text of a recovery copy's text, the copy's own members taken
// off, with what they said; a project file's text comes back as it is.
RecoveryCopy recoveryCopyOfText(std::string text);

// Reads the copy at `file`: nothing read when there is no file.
RecoveryCopy readRecoveryCopy(const juce::File& file);

// The project file "state.json" names, when it is a readable object with a
// non-empty "file" string, no larger than kMaxRecoveryStateBytes; else empty.
juce::String recoveryStateFile(const juce::File& folder);
// The same of the state file at `file`.
juce::String stateFileNamed(const juce::File& file);

}  // namespace lr8::gui
