#include "gui/project/keeping/keeping_notices.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace lr8::gui {
namespace {

// The notices with what they say on standard error and in boxes recorded.
struct NoticesStage {
    NoticesStage()
        : notices(
              keeping, "/home/m/.config/Lyrane8/storage.json", [this](const juce::String& line) { said.add(line); },
              [this](const juce::String& title, const juce::String& message) { boxes.add(title + "|" + message); }) {}

    WorkKeeping keeping;
    juce::StringArray said, boxes;
    KeepingNotices notices;
};

// A streak: the first failure opens one box, every change is one line on
// standard error, the page's line names what is not kept until all works
// again, then says so for ten seconds.
TEST(KeepingNotices, AStreakOfFailuresOpensOneBoxAndTheLineLastsUntilAllWorksAgain) {
    NoticesStage stage;
    KeepingNotices& notices = stage.notices;
    EXPECT_FALSE(notices.poll(0));
    EXPECT_EQ(notices.line(), "");

    stage.keeping.failed(WorkKeeping::Place::Storage, "/w/s.json", "No space left on device");
    EXPECT_TRUE(notices.poll(1000));
    EXPECT_TRUE(notices.lineIsTrouble());
    EXPECT_EQ(notices.line(),
              "Your work is not kept: could not write /w/s.json (No space left on device) - trying again");
    ASSERT_EQ(stage.boxes.size(), 1);
    EXPECT_EQ(stage.boxes[0],
              "Your work is not being kept|Lyrane 8 could not write the storage file\n/w/s.json\n(No space left on "
              "device).\n\nYour work stays open and Lyrane 8 keeps trying; the line at the top of the page says so "
              "until it works again. To keep the work meanwhile, save the project somewhere else with FILE > Save "
              "As...");

    stage.keeping.failed(WorkKeeping::Place::Recovery, "/w/s.recovery/current.lyrane", "No space left on device");
    notices.poll(2000);
    EXPECT_EQ(stage.boxes.size(), 1) << "one box a streak";
    stage.keeping.worked(WorkKeeping::Place::Storage);
    EXPECT_TRUE(notices.poll(3000));
    EXPECT_EQ(notices.line(),
              "Your work is not kept: could not write /w/s.recovery/current.lyrane (No space left on device) - "
              "trying again");
    stage.keeping.worked(WorkKeeping::Place::Recovery);
    EXPECT_TRUE(notices.poll(4000));
    EXPECT_FALSE(notices.lineIsTrouble());
    EXPECT_EQ(notices.line(), "Your work is kept again in /w/s.recovery/current.lyrane");
    EXPECT_FALSE(notices.poll(4000 + KeepingNotices::kKeptAgainShownMs - 1));
    EXPECT_TRUE(notices.poll(4000 + KeepingNotices::kKeptAgainShownMs));
    EXPECT_EQ(notices.line(), "");

    EXPECT_EQ(stage.said, juce::StringArray({
                              "the work is not kept: could not write the storage file /w/s.json (No space left on "
                              "device); trying again",
                              "the work is not kept: could not write the recovery copy /w/s.recovery/current.lyrane "
                              "(No space left on device); trying again",
                              "the work is kept again: the storage file /w/s.json is written",
                              "the work is kept again: the recovery copy /w/s.recovery/current.lyrane is written",
                          }));

    stage.keeping.failed(WorkKeeping::Place::Storage, "/w/s.json", "Read-only file system");
    notices.poll(20000);
    EXPECT_EQ(stage.boxes.size(), 2) << "a new streak, a new box";
}

// A write the disk has not answered for three seconds is said on the page,
// its seconds counted, and once on standard error; a failure that follows
// takes the line; a write that ends takes it down.
TEST(KeepingNotices, AWriteTheDiskHasNotAnsweredIsSaidWhileItRuns) {
    std::optional<KeepingNotices::Write> writing;
    WorkKeeping keeping;
    juce::StringArray said, boxes;
    KeepingNotices notices(
        keeping, "/w/s.json", [&said](const juce::String& line) { said.add(line); },
        [&boxes](const juce::String& title, const juce::String&) { boxes.add(title); }, {},
        [&writing] { return writing; });
    writing = KeepingNotices::Write{WorkKeeping::Place::Storage, "/w/s.json", 2900};
    EXPECT_FALSE(notices.poll(0)) << "a slow write is not said";
    EXPECT_EQ(notices.line(), "");
    for (const double ms : {3000.0, 3999.0, 4000.0}) {
        writing->runMs = ms;
        notices.poll(ms);
        EXPECT_TRUE(notices.lineIsTrouble());
        EXPECT_EQ(notices.line(), "Your work is not kept yet: the disk has not answered for " +
                                      juce::String(static_cast<int>(ms / 1000)) + " s (the storage file /w/s.json)");
    }
    EXPECT_EQ(said, juce::StringArray({"the work is not kept yet: the disk has not answered for 3 s writing the "
                                       "storage file /w/s.json"}));
    keeping.failed(WorkKeeping::Place::Storage, "/w/s.json", "No space left on device");
    EXPECT_TRUE(notices.poll(5000));
    EXPECT_EQ(notices.line(),
              "Your work is not kept: could not write /w/s.json (No space left on device) - trying again");
    EXPECT_EQ(boxes.size(), 1);
    keeping.worked(WorkKeeping::Place::Storage);
    writing.reset();
    EXPECT_TRUE(notices.poll(6000));
    EXPECT_FALSE(notices.lineIsTrouble());
    EXPECT_EQ(notices.line(), "Your work is kept again in /w/s.json");
}

// Two writes the disk has not answered, the storage file's and the recovery
// copy's, each running longest in turn: each write is said once on standard
// error (the same write was said again each time the other had run longest
// between), and a later write of a place is said anew.
TEST(KeepingNotices, EachWriteTheDiskHasNotAnsweredIsSaidOnce) {
    using Place = WorkKeeping::Place;
    std::optional<KeepingNotices::Write> writing;
    WorkKeeping keeping;
    juce::StringArray said;
    KeepingNotices notices(
        keeping, "/w/s.json", [&said](const juce::String& line) { said.add(line); },
        [](const juce::String&, const juce::String&) {}, {}, [&writing] { return writing; });
    const KeepingNotices::Write storage{Place::Storage, "/w/s.json", 0, 7};
    const KeepingNotices::Write copy{Place::Recovery, "/w/s.recovery/current.lyrane", 0, 3};
    const struct Look {
        KeepingNotices::Write write;
        double runMs;
    } looks[] = {{storage, 3000}, {copy, 4000}, {storage, 5000}, {copy, 6000}, {storage, 7000}};
    double now = 0;
    for (const Look& look : looks) {
        writing = look.write;
        writing->runMs = look.runMs;
        notices.poll(now += 1000);
    }
    EXPECT_EQ(said, juce::StringArray({"the work is not kept yet: the disk has not answered for 3 s writing the "
                                       "storage file /w/s.json",
                                       "the work is not kept yet: the disk has not answered for 4 s writing the "
                                       "recovery copy /w/s.recovery/current.lyrane"}));
    writing = KeepingNotices::Write{Place::Storage, "/w/s.json", 3000, 8};
    notices.poll(now += 1000);
    EXPECT_EQ(said.size(), 3) << "the storage file's next write is another";
}

// A session set aside at start says so, and where its bytes are, in a box
// and on standard error.
TEST(KeepingNotices, ASessionSetAsideSaysWhereItIsKept) {
    struct Case {
        const char* what;
        std::function<void(WorkKeeping&)> news;
        const char* line;
        const char* box;
    };
    const Case cases[] = {
        {"a storage file that does not load",
         [](WorkKeeping& k) {
             k.fileSetAside("/w/s.json", "it does not hold settings in Lyrane 8's format", "/w/s.json.unreadable");
         },
         "could not read the storage file /w/s.json (it does not hold settings in Lyrane 8's format): Lyrane 8 "
         "started without it; its bytes are kept as /w/s.json.unreadable",
         "The stored session was set aside|Lyrane 8 could not read its storage file\n/w/s.json\n(it does not hold "
         "settings in Lyrane 8's format), so it started without it.\n\nThe file's bytes are kept as\n"
         "/w/s.json.unreadable"},
        {"a session in the store that does not read",
         [](WorkKeeping& k) { k.sessionSetAside("v3-bench:lyrane8.session.unreadable"); },
         "could not read the session stored in /home/m/.config/Lyrane8/storage.json: Lyrane 8 started without it; it "
         "is kept in that file under \"v3-bench:lyrane8.session.unreadable\"",
         "The stored session was set aside|Lyrane 8 could not read the session stored in\n"
         "/home/m/.config/Lyrane8/storage.json\nso it started without it.\n\nThe old session is kept in that file "
         "under \"v3-bench:lyrane8.session.unreadable\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoticesStage stage;
        c.news(stage.keeping);
        stage.notices.poll(0);
        EXPECT_EQ(stage.said, juce::StringArray(c.line));
        EXPECT_EQ(stage.boxes, juce::StringArray(c.box));
        EXPECT_EQ(stage.notices.line(), "") << "nothing is failing now";
    }
}

// One start is one event: a storage file that read whole but is older than
// the newer work taken in its place is said as set aside as older, not as
// one that could not be read, and all the start found opens one box.
TEST(KeepingNotices, WhatTheStartFoundIsOneBoxAndAnOlderFileIsSaidAsOlder) {
    NoticesStage stage;
    stage.keeping.temporaryTaken("/w/s.json.tmp", "", "", "/w/s.json.older");
    stage.keeping.workRestored(
        "Lyrane 8 started with the recovery copy /w/s.recovery/current.lyrane, which holds "
        "newer work than that.");
    stage.notices.poll(0);
    ASSERT_EQ(stage.boxes.size(), 1);
    EXPECT_EQ(stage.boxes[0],
              "Lyrane 8 found work from its last run|Lyrane 8 found newer work in\n/w/s.json.tmp\nwhich its last save "
              "could not move into place.\n\nit is now the storage file /home/m/.config/Lyrane8/storage.json; the "
              "older storage file is set aside as older, as /w/s.json.older.\n\nLyrane 8 started with the recovery "
              "copy /w/s.recovery/current.lyrane, which holds newer work than that.");
    ASSERT_EQ(stage.said.size(), 2);
    EXPECT_TRUE(stage.said[0].endsWith("the older storage file is set aside as older, as /w/s.json.older"));
    EXPECT_FALSE(stage.said.joinIntoString("\n").contains("could not read"));
}

}  // namespace
}  // namespace lr8::gui
