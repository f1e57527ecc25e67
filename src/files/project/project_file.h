#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

// The largest project text this program opens, and so the largest it
// writes. Not everything the program can make fits: a pattern with every
// list at its limit (1,024 notes in it and in each of its 64 undo steps, the
// stored original, six memories and the edit in progress, the twist's lines,
// all automation lanes) is some 2 to 3 MB written, so the bound holds about
// 45 such patterns; all 192 of them come to some 470 MB, which Save and the
// autosave refuse, saying so. Each pattern is read on its own and every note
// list stops at 1,024 notes as it is read, so opening any file within the
// bound stays within a few hundred MB.
inline constexpr std::uintmax_t kMaxProjectFileBytes = 128u * 1024u * 1024u;

// "larger than 128 MB", said of a project the bound refuses.
std::string projectSizeLimitText();

// The text of a project file for readProjectText / Lyrane::loadProjectText.
// False with the reason in error when the file is larger than the bound or
// cannot be read; text is then left empty.
bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace lr8::files
