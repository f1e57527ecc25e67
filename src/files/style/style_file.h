#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "files/style/style.h"
#include "model/storage/write_turn.h"

// Style files: JSON objects whose "format" is "lyrane8-style", in the folder
// "Styles" beside the storage file.
namespace lr8::files {

// The name without blanks (spaces, tabs, line ends) at either end.
std::string trimStyleName(const std::string& name);

// The file of a style named `name` in the folder: the trimmed name made legal
// as a file name, then ".json".
std::filesystem::path styleFile(const std::filesystem::path& folder, const std::string& name);

// False, with the style untouched, for a text that is not a JSON object, has
// no "format" of exactly "lyrane8-style" or no "slots" list; otherwise every
// field is read leniently (a missing or unreadable "name" gives the file's
// name without extension).
bool readStyleFile(const std::filesystem::path& file, Style& style);

// The style's text: one-blank indent, "\r\n" line ends.
std::string styleFileText(const Style& style);

// Creates the folder when missing and puts the text in place through a
// temporary file, holding the file's turn (model/storage/write_turn.h),
// waited for no longer than `wait`; true when both worked, else false with
// the reason in `why` when given.
bool writeStyleFile(const Style& style, const std::filesystem::path& file,
                    std::chrono::milliseconds wait = model::kLongestTurnWait, std::string* why = nullptr);

}  // namespace lr8::files
