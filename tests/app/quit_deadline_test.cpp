#include "app/quit_deadline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace lr8::app {
namespace {

// Something holds the message thread past the quit's bound: the process ends
// there with status 1 and its line, and takes the lock files and pipes it
// holds with it, as any other end does, but none it no longer holds (a later
// copy's may be at those paths by then). Its last lines name the writes of
// the work still under way.
TEST(QuitDeadline, AtTheBoundTheProcessEndsAndRemovesTheLockFilesItHolds) {
    // Forked as it is: the child removes the files this test made (a child
    // started afresh would make a folder of its own).
    GTEST_FLAG_SET(death_test_style, "fast");
    const lr8::test::TempFolder folder;
    const std::string given = (folder.path() / "given.lock").string();
    const std::string held = (folder.path() / "held.lock").string();
    const std::string heldPipe = (folder.path() / "held-to-front.pipe").string();
    for (const std::string& path : {given, held, heldPipe})
        folder.write(std::filesystem::path(path).filename().string(), "");
    EXPECT_EXIT(
        {
            quit_deadline::enable();
            quit_deadline::removeAtTheEnd(given);
            quit_deadline::forgetFiles();
            quit_deadline::removeAtTheEnd(held);
            quit_deadline::removeAtTheEnd(heldPipe);
            // A save of the musician's that ended, and one that did not.
            quit_deadline::writeEnded(quit_deadline::writeBegins("the project file /songs/kept.lyrane"));
            quit_deadline::writeBegins("the project file /songs/song.lyrane");
            quit_deadline::arm();
            for (;;) ::pause();  // a call that never returns
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(::testing::HasSubstr(std::string(quit_deadline::kEndedLine) +
                                              "Lyrane 8 could not make sure this was written: the project file "
                                              "/songs/song.lyrane\n"),
                         ::testing::Not(::testing::HasSubstr("kept.lyrane"))));
    EXPECT_TRUE(std::filesystem::exists(given)) << "no longer this copy's";
    EXPECT_FALSE(std::filesystem::exists(held));
    EXPECT_FALSE(std::filesystem::exists(heldPipe));
}

}  // namespace
}  // namespace lr8::app
