#pragma once

#include <cstddef>

namespace lr8::json {

// How many values the trees parsed from one document may hold in all. A tree
// costs about a hundred bytes a value however short the value's text, so a
// file of small values costs fifty times its size and more as a tree: every
// parse builds at most this many, and a reader that parses a document in parts
// (a project's patterns, kept as their text and read one by one) hands one
// budget to every part's parse, so that the parts together stay within it too.
// What a parse only checks, or keeps as text, costs nothing.
class ValueBudget {
public:
    // Ample for the program's own largest document, which builds under 200,000
    // values outside its note lists (those are read without a tree), and small
    // enough that the trees, and what a reader makes of them, stay well within
    // a gigabyte.
    static constexpr std::size_t kValues = 1'000'000;

    explicit ValueBudget(std::size_t values = kValues) : left_(values) {}

    // One more value built; false, and spent from then on, when none is left.
    bool take() {
        if (left_ == 0) {
            spent_ = true;
            return false;
        }
        --left_;
        return true;
    }

    // A parse stopped at the budget: the document is larger than a reader takes.
    bool spent() const { return spent_; }

private:
    std::size_t left_;
    bool spent_ = false;
};

}  // namespace lr8::json
