#pragma once

#include <cstddef>
#include <limits>

namespace lr8::json {

// What the parses of one document may cost. A tree costs about a hundred
// bytes a value however short the value's text, so a file of small values
// costs fifty times its size and more as a tree: every parse builds at most
// kValues values, and a reader that parses a document in parts (a project's
// patterns, kept as their text and read one by one, and their note lists not
// in the writer's own form) hands one budget to every part's parse, so that
// the parts together stay within it too. What a parse only checks, or keeps
// as text, costs no value.
//
// A carried part (value.h, TextParts) is kept as the text it was read with,
// but for the tokens outside JSON's grammar, which are written as the writer
// writes them and may grow doing so (a raw control byte becomes six bytes):
// what they add is drawn from the growth allowance, so that a reader can
// refuse early a document whose carried text it could never write back.
class ValueBudget {
public:
    // More than twice the values of the largest document the program itself
    // writes (some 830,000: all 192 patterns with every list at its limit,
    // DIV velocities in every undo step and memory; its note lists, in the
    // writer's own form, build no tree), and small enough that the trees,
    // and what a reader makes of them, stay well within a gigabyte.
    static constexpr std::size_t kValues = 2'000'000;
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    explicit ValueBudget(std::size_t values = kValues, std::size_t growth = kNoLimit)
        : values_(values), growth_(growth) {}

    // One more value built; false, and spent from then on, when none is left.
    bool take() {
        if (taken_ == values_) {
            spent_ = true;
            return false;
        }
        ++taken_;
        return true;
    }

    // `bytes` more written than read of a carried part; false, and grown
    // past from then on, when the allowance does not hold them.
    bool grow(std::size_t bytes) {
        if (bytes > growth_ - grown_) {
            grownPast_ = true;
            return false;
        }
        grown_ += bytes;
        return true;
    }

    // A parse stopped at the budget: the document is larger than a reader takes.
    bool spent() const { return spent_; }
    // A parse stopped at the growth allowance.
    bool grownPast() const { return grownPast_; }

    // The values built so far.
    std::size_t taken() const { return taken_; }

private:
    std::size_t values_;
    std::size_t growth_;
    std::size_t taken_ = 0;
    std::size_t grown_ = 0;
    bool spent_ = false;
    bool grownPast_ = false;
};

}  // namespace lr8::json
