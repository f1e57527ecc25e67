#pragma once

#include <random>
#include <span>
#include <string>

namespace lr8::test {

// One to four random edits of a document text for fuzz-style reader tests:
// a byte changed, a few bytes cut, one of the pieces spliced in, the rest cut
// off, or a stretch of the text repeated. Pieces that are JSON themselves keep
// many mutants readable, so they reach the member readers.
inline std::string mutateText(std::string text, std::mt19937& random, std::span<const char* const> pieces) {
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        switch (random() % 5) {
            case 0: text[at] = static_cast<char>(random() % 256); break;
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, pieces[random() % pieces.size()]); break;
            case 3: text.resize(at); break;
            default: text.insert(at, text.substr(random() % text.size(), random() % 40)); break;
        }
    }
    return text;
}

}  // namespace lr8::test
