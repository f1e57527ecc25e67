#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "support/temp_folder.h"

namespace lr8::app {
namespace {

juce::File folderOf(const test::TempFolder& temp) { return juce::File(juce::String(temp.path().string())); }

bool isPipe(const juce::File& file) {
    struct stat found {};
    return ::lstat(file.getFullPathName().toRawUTF8(), &found) == 0 && S_ISFIFO(found.st_mode);
}

TEST(SingleInstance, ALaterCopyFindsTheLockHeldAndAsksTheFirstToTheFront) {
    gui::initialiseJuceForTests();
    const test::TempFolder temp;
    const juce::File folder = folderOf(temp).getChildFile("run");  // made when missing
    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Held);
    int asked = 0;
    first.listen([&asked] { ++asked; });
    {
        const SingleInstance later(folder);
        EXPECT_EQ(later.claim(), SingleInstance::Claim::HeldElsewhere);
        EXPECT_TRUE(later.askToFront());
        EXPECT_TRUE(later.askToFront());
    }
    EXPECT_TRUE(gui::runMessageLoopUntil([&asked] { return asked > 0; }));
    // Once read, the pipe stays quiet: no wake-up over and over while idle.
    gui::runMessageLoop(200);
    EXPECT_LE(asked, 2);

    // Asked again later, it answers again.
    const int before = asked;
    EXPECT_TRUE(SingleInstance(folder).askToFront());
    EXPECT_TRUE(gui::runMessageLoopUntil([&] { return asked > before; }));
}

TEST(SingleInstance, TheLockGoesWithItsCopyAndWhatACrashLeavesIsTakenOver) {
    gui::initialiseJuceForTests();
    const test::TempFolder temp;
    const juce::File folder = folderOf(temp);
    {
        SingleInstance first(folder);
        ASSERT_EQ(first.claim(), SingleInstance::Claim::Held);
        first.listen([] {});
    }
    {
        SingleInstance next(folder);
        EXPECT_EQ(next.claim(), SingleInstance::Claim::Held) << "free again once the first has gone";
        EXPECT_FALSE(next.askToFront()) << "nobody listens yet: no wait, no request";
    }
    // A copy that crashed left its lock file and a plain file where the pipe goes.
    const juce::File strayPipe = folder.getChildFile("lyrane8-to-front.pipe");
    ASSERT_TRUE(strayPipe.replaceWithText("left over"));
    SingleInstance next(folder);
    ASSERT_EQ(next.claim(), SingleInstance::Claim::Held);
    bool asked = false;
    next.listen([&asked] { asked = true; });
    EXPECT_TRUE(isPipe(strayPipe));
    EXPECT_TRUE(SingleInstance(folder).askToFront());
    EXPECT_TRUE(gui::runMessageLoopUntil([&asked] { return asked; }));
}

TEST(SingleInstance, AFolderThatCannotBeMadeLeavesTheProgramFreeToRun) {
    const test::TempFolder temp;
    const juce::File file = folderOf(temp).getChildFile("plain");
    ASSERT_TRUE(file.replaceWithText("not a folder"));
    EXPECT_EQ(SingleInstance(file.getChildFile("run")).claim(), SingleInstance::Claim::Unavailable);
}

TEST(SingleInstance, TheLockLivesInTheUsersRuntimeFolderElseInTheApplicationData) {
    const char* kept = std::getenv("XDG_RUNTIME_DIR");
    const std::string old = kept != nullptr ? kept : "";
    const test::TempFolder temp;
    ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
    EXPECT_EQ(SingleInstance::userFolder(), folderOf(temp));
    ::setenv("XDG_RUNTIME_DIR", (temp.path() / "missing").c_str(), 1);
    EXPECT_EQ(SingleInstance::userFolder(),
              juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("Lyrane8"));
    if (kept != nullptr)
        ::setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace lr8::app
