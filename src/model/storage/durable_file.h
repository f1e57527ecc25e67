#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "model/storage/write_turn.h"

namespace lr8::model {

// Writes the whole text and flushes it to the disk, so that a power cut after
// a later rename cannot leave an empty or partial file at the path.
bool writeFileDurably(const std::string& path, std::string_view text);

// Puts the text at the path through a temporary file beside it
// ("<path>.tmp"), moved over the path once it is written: the path holds the
// old or the new text, never a part. The write holds the path's turn
// (write_turn.h) throughout, waited for no longer than `wait`, so no other
// write of the file overlaps it. False when the turn did not come or either
// step failed; `why`, when given, then receives the reason. Any thread but
// the audio thread; the message thread passes a `wait` of 0.
bool replaceFileWithText(const std::string& path, std::string_view text, std::string* why = nullptr,
                         std::chrono::milliseconds wait = kLongestTurnWait);

// The same, with the temporary written by `writeTemporary` (given its path;
// false with errno set when it failed): writeFileDurably of a text, unless a
// test holds the disk in the middle of it.
using WriteTemporary = std::function<bool(const std::string& temporary)>;
bool replaceFileThrough(const std::string& path, const WriteTemporary& writeTemporary, std::string* why = nullptr,
                        std::chrono::milliseconds wait = kLongestTurnWait);

}  // namespace lr8::model
