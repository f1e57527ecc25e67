#pragma once

#include <filesystem>

namespace lr8::model {

// Readers and writers look at what is at a path before opening it: opening a
// FIFO waits for its other end for ever, and a device may never end.

// A regular file, after following links.
bool isRegularFile(const std::filesystem::path& path);

// Nothing, or a regular file: where a writer may create or replace a file.
bool isFreeOrRegularFile(const std::filesystem::path& path);

}  // namespace lr8::model
