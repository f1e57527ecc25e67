#include "gui/project/keeping/quit_keeping.h"

#include <gtest/gtest.h>

#include "gui/support/juce_for_tests.h"
#include "gui/support/message_loop.h"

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
        // Asked, then the writes ended after all.
        {{{}, "the storage file /w/s.json and the recovery copy /w/s.recovery/current.lyrane"},
         "Lyrane 8 has written the work since it asked: it is kept in the storage file /w/s.json and the recovery "
         "copy /w/s.recovery/current.lyrane, so nothing is lost if you quit now."},
    };
    for (const Case& c : cases) EXPECT_EQ(quitQuestionText(c.kept), c.expected);
    EXPECT_EQ(quitQuestionTitle(cases[0].kept), "Your work could not be kept");
    EXPECT_EQ(quitQuestionTitle(cases[1].kept), "Your work is kept, but not every file was written");
    EXPECT_EQ(quitQuestionTitle(cases[2].kept), "Your work is kept");
}

// While the quit's question is open its looks follow the disk: what the
// writes left is told once they have all ended, again whenever it changes
// (a write past the bound that ends after all), and never while one runs.
TEST(QuitKeeping, FollowingTellsWhatTheDiskHoldsWheneverItChanges) {
    initialiseJuceForTests();
    const QuitKeeping::End stuck{true, "the write did not finish within 9 s"};
    const QuitKeeping::End underWay{false, std::nullopt};
    const QuitKeeping::End written{true, std::nullopt};
    QuitKeeping::End storage = stuck, recovery = stuck;
    std::vector<QuitKeeping::Kept> told;
    QuitKeeping follow(
        "/w/s.json", [&storage] { return storage; }, "/w/current.lyrane", [&recovery] { return recovery; },
        [&told](const QuitKeeping::Kept& kept) { told.push_back(kept); }, {}, QuitKeeping::Looks::Follow);
    ASSERT_TRUE(runMessageLoopUntil([&told] { return told.size() == 1; }));
    EXPECT_EQ(told[0].notKept.size(), 2);
    EXPECT_TRUE(told[0].keptIn.isEmpty());

    recovery = underWay;  // a new write of the work runs: nothing is said of it yet
    storage = written;
    runMessageLoop(3 * QuitKeeping::kFollowEveryMs);
    EXPECT_EQ(told.size(), 1u);

    recovery = written;
    ASSERT_TRUE(runMessageLoopUntil([&told] { return told.size() == 2; }));
    EXPECT_TRUE(told[1].notKept.isEmpty());
    EXPECT_EQ(told[1].keptIn, "the storage file /w/s.json and the recovery copy /w/current.lyrane");
    runMessageLoop(3 * QuitKeeping::kFollowEveryMs);
    EXPECT_EQ(told.size(), 2u) << "told again with nothing changed";
    EXPECT_TRUE(follow.running());
}

}  // namespace
}  // namespace lr8::gui
