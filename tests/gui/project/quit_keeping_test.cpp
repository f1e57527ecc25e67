#include "gui/project/quit_keeping.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

// The quit's question names what is not on the disk, and says the work is
// lost only when no file holds it (it said so whenever either file was not
// written, the other holding the work).
TEST(QuitKeeping, TheQuestionSaysTheWorkIsLostOnlyWhenNoFileHoldsIt) {
    const juce::String storage = "the storage file /w/s.json (the write did not finish within 9 s)";
    const juce::String copy = "the recovery copy /w/s.recovery/current.lyrane (No space left on device)";
    struct Case {
        QuitKeeping::Kept kept;
        juce::String expected;
    };
    const Case cases[] = {
        {{juce::StringArray{storage, copy}, {}},
         "Lyrane 8 could not write\n" + storage + "\n" + copy +
             "\n\nIf you quit now, the work since it was last kept is lost. Save the project somewhere else first, "
             "or quit anyway."},
        {{juce::StringArray{copy}, "the storage file /w/s.json"},
         "Lyrane 8 could not write\n" + copy +
             "\n\nThe work is kept in the storage file /w/s.json, so nothing is lost if you quit now. Save the "
             "project somewhere else as well, or quit anyway."},
    };
    for (const Case& c : cases) EXPECT_EQ(quitQuestionText(c.kept), c.expected);
}

}  // namespace
}  // namespace lr8::gui
