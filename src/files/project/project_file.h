#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace lr8::files {

// The largest project text this program opens, and so the largest it
// writes. Everything the program makes fits: a project whose 192 patterns
// each hold every list at its limit (64 notes, 64 undo steps, the stored
// original, six memories and an edit in progress, the twist's lines), all
// automation lanes and all FORM segments comes to about 32 MB with the
// numbers a session writes, and 60 MB with the longest in every note; work a
// person makes stays below (every pattern recorded, with its undo steps, is
// some 25 MB). The rest is room for what a file brought along. Each pattern
// is read on its own, so opening the largest takes a few hundred MB.
inline constexpr std::uintmax_t kMaxProjectFileBytes = 128u * 1024u * 1024u;

// "larger than 128 MB", said of a project the bound refuses.
std::string projectSizeLimitText();

// The text of a project file for readProjectText / Lyrane::loadProjectText.
// False with the reason in error when the file is larger than the bound or
// cannot be read; text is then left empty.
bool readProjectFileText(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace lr8::files
