#pragma once

#include <string>

namespace lr8::model {

// The temporary a write of `path` puts its bytes in before it moves them
// over the path: "<path>.tmp", beside it, so that the move is a rename within
// one folder. Every writer and every look for what a write left behind
// names it here, so that they always mean the same file.
inline std::string temporaryPathOf(const std::string& path) { return path + ".tmp"; }

}  // namespace lr8::model
