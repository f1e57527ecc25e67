#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

// The largest project text this program opens, and so the largest it
// writes. Everything the program makes fits: a project whose 192 patterns
// each hold every list at its limit (64 notes, 64 undo steps, the stored
// original, six memories and an edit in progress, the twist's lines), with
// the longest numbers the program writes, all automation lanes and all FORM
// segments, comes to about 80 MB; work a person makes stays far below (a
// full session of recorded patterns with their undo steps is some 25 MB).
// The rest is room for longer numbers and for what a file brought along. At
// this size opening stays under 500 MB of memory (each pattern is read on
// its own).
inline constexpr std::uintmax_t kMaxProjectFileBytes = 128u * 1024u * 1024u;

// "larger than 128 MB", said of a project the bound refuses.
std::string projectSizeLimitText();

// The text of a project file for readProjectText / Lyrane::loadProjectText.
// False with the reason in error when the file is larger than the bound or
// cannot be read; text is then left empty.
bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace lr8::files
