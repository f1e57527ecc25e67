/*
 * Checks that clonePatternList makes new pattern and note objects with the same values, since both
 * are held through pointers and copying only the list would leave edits shared, and that null
 * entries keep their place.
 */
#include <gtest/gtest.h>

#include "files/clone_pattern_list.h"

namespace lr8::files {
namespace {

TEST(ClonePatternList, DeepCopiesAndKeepsEmptyEntriesEmpty) {
    model::PatternSet list = {model::makePattern(0), nullptr, model::makePattern(2)};
    list[0]->part.notes.push_back(std::make_shared<model::Note>(model::Note{1, 1, 60, 1}));
    const model::PatternSet copies = clonePatternList(list);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[1], nullptr);
    EXPECT_NE(copies[0], list[0]);
    ASSERT_EQ(copies[0]->part.notes.size(), 1u);
    EXPECT_NE(copies[0]->part.notes[0], list[0]->part.notes[0]);
    EXPECT_EQ(copies[0]->part.notes[0]->p, 60);
    EXPECT_EQ(copies[2]->next, 3);
}

}  // namespace
}  // namespace lr8::files
