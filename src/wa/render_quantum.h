#pragma once

namespace lr8::wa {

// Frames in one render quantum: the graph, the slot hosts and the drum
// processors all render in blocks of this size.
inline constexpr int kQuantumFrames = 128;

}  // namespace lr8::wa
