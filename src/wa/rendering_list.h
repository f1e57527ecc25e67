#pragma once

#include <vector>

namespace lr8::wa {

// The audio thread's copy of a writer-side list (connections of an input or a
// parameter). The copy is refreshed by pre-render without allocating: writers
// make room in a spare buffer after every change of the list (shrinking ones
// too: after a swap the spare is the old copy, which may be smaller than the
// shrunk list), pre-render copies into the spare and swaps it in. Both
// writers and pre-render touch the spare only under the graph mutex; the
// audio thread reads items() lock-free.
template <class T>
class RenderingList {
public:
    // Writer, graph mutex held, after every change of the list (now of size).
    void reserve(std::size_t size) {
        if (spare_.capacity() < size) spare_.reserve(size);
    }
    // Pre-render, graph mutex held. Every change since the last refresh went
    // through a writer who called reserve(), so the spare has room. Returns
    // whether the copy changed.
    bool refresh(const std::vector<T>& source) {
        if (source == current_) return false;
        spare_.assign(source.begin(), source.end());
        spare_.swap(current_);
        return true;
    }
    const std::vector<T>& items() const { return current_; }

private:
    std::vector<T> current_;
    std::vector<T> spare_;
};

}  // namespace lr8::wa
