#include "gui/work_keeping.h"

#include <gtest/gtest.h>

#include "gui/dirty_hooks.h"

namespace lr8::gui {
namespace {

// Writes repeat every second or five: only the first failure of a streak and
// the first success after one are news; what fails now is at hand for the
// end of the program.
TEST(WorkKeeping, OnlyChangesAreNewsAndWhatFailsNowIsAtHand) {
    WorkKeeping keeping;
    keeping.worked(WorkKeeping::Place::Storage);
    EXPECT_FALSE(keeping.hasNews()) << "working all along is no news";

    keeping.failed(WorkKeeping::Place::Storage, "/s.json", "No space left on device");
    keeping.failed(WorkKeeping::Place::Storage, "/s.json", "No space left on device");
    keeping.failed(WorkKeeping::Place::Recovery, "/s.recovery/current.lyrane", "Read-only file system");
    ASSERT_TRUE(keeping.hasNews());
    const std::vector<WorkKeeping::News> news = keeping.takeNews();
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].kind, WorkKeeping::News::Kind::Failed);
    EXPECT_EQ(news[0].path, "/s.json");
    EXPECT_EQ(news[0].reason, "No space left on device");
    EXPECT_EQ(news[1].place, WorkKeeping::Place::Recovery);
    EXPECT_FALSE(keeping.hasNews());
    ASSERT_EQ(keeping.failing().size(), 2u);
    EXPECT_EQ(keeping.failing()[0].path, "/s.json");

    keeping.worked(WorkKeeping::Place::Storage);
    keeping.worked(WorkKeeping::Place::Storage);
    const std::vector<WorkKeeping::News> back = keeping.takeNews();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].kind, WorkKeeping::News::Kind::Recovered);
    EXPECT_EQ(back[0].path, "/s.json") << "where it works again";
    ASSERT_EQ(keeping.failing().size(), 1u);
    EXPECT_EQ(keeping.failing()[0].place, WorkKeeping::Place::Recovery);
}

// The session's hooks reach the page only through WorkKeeping: the storage
// file's failures, its recovery and a session set aside at start.
TEST(WorkKeeping, TheSessionsHooksLandThere) {
    DirtyHooks hooks;
    app::UiHooks& session = hooks;
    session.storageSaveFailed("/s.json", "Not a directory");
    session.storageSaveRecovered("/s.json");
    session.sessionUnreadable("v3-bench:lyrane8.session.unreadable");
    const std::vector<WorkKeeping::News> news = hooks.keeping.takeNews();
    ASSERT_EQ(news.size(), 3u);
    EXPECT_EQ(news[0].kind, WorkKeeping::News::Kind::Failed);
    EXPECT_EQ(news[0].reason, "Not a directory");
    EXPECT_EQ(news[1].kind, WorkKeeping::News::Kind::Recovered);
    EXPECT_EQ(news[2].kind, WorkKeeping::News::Kind::SessionSetAside);
    EXPECT_EQ(news[2].keptAs, "v3-bench:lyrane8.session.unreadable");
    EXPECT_TRUE(hooks.keeping.failing().empty());
}

// The work is lost only where neither copy the next start takes holds it:
// a file action not written, or one of the two copies failing, leaves it
// kept; both failing lose it.
TEST(WorkKeeping, TheWorkIsLostOnlyWhereBothCopiesFailed) {
    using Place = WorkKeeping::Place;
    struct Case {
        std::vector<Place> failing;
        bool kept;
    };
    const Case cases[] = {
        {{}, true},
        {{Place::FileAction}, true},
        {{Place::Storage}, true},
        {{Place::Recovery, Place::FileAction}, true},
        {{Place::Storage, Place::Recovery}, false},
        {{Place::Storage, Place::Recovery, Place::FileAction}, false},
    };
    for (const Case& c : cases) {
        WorkKeeping keeping;
        for (const Place place : c.failing) keeping.failed(place, "/w/file", "the write did not finish within 9 s");
        EXPECT_EQ(keeping.workKept(), c.kept) << c.failing.size() << " failing";
    }
}

}  // namespace
}  // namespace lr8::gui
