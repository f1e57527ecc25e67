#pragma once

#include <string>
#include <string_view>

namespace lr8::model {

// Writes the whole text and flushes it to the disk, so that a power cut after
// a later rename cannot leave an empty or partial file at the path.
bool writeFileDurably(const std::string& path, std::string_view text);

// Puts the text at the path through a temporary file beside it
// ("<path>.tmp"), moved over the path once it is written: the path holds the
// old or the new text, never a part. False when either step fails; `why`,
// when given, then receives the system's reason.
bool replaceFileWithText(const std::string& path, std::string_view text, std::string* why = nullptr);

}  // namespace lr8::model
