#include "app/single_instance.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "support/temp_folder.h"

namespace lr8::app {
namespace {

juce::File folderOf(const test::TempFolder& temp) { return juce::File(juce::String(temp.path().string())); }

using Answer = SingleInstance::Answer;

// A later copy's start asks on a thread of its own and waits for the answer,
// while this thread's message loop lets the copy holding the lock answer.
Answer askWhileTheHolderListens(const SingleInstance::Place& place) {
    constexpr int kBoundMs = 20000;
    std::atomic<bool> done{false};
    Answer answer = Answer::NoAnswer;
    std::thread later([&] {
        answer = SingleInstance(place).askToFrontAndWait(std::chrono::milliseconds(kBoundMs));
        done = true;
    });
    gui::runMessageLoopUntil([&done] { return done.load(); }, 2 * kBoundMs);
    later.join();
    return answer;
}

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
    EXPECT_EQ(SingleInstance(folder).claim(), SingleInstance::Claim::HeldElsewhere);
    EXPECT_EQ(askWhileTheHolderListens({folder}), Answer::ToFront);
    EXPECT_EQ(asked, 1);
    // Once read, the pipe stays quiet: no wake-up over and over while idle.
    gui::runMessageLoop(200);
    EXPECT_EQ(asked, 1);

    // Asked again later, it answers again.
    EXPECT_EQ(askWhileTheHolderListens({folder}), Answer::ToFront);
    EXPECT_EQ(asked, 2);
}

// A quit called off (the musician stays after a close): the copy takes
// requests again, and the one that waited meanwhile hears it came to the front.
TEST(SingleInstance, ACopyThatStaysAfterAQuitBeganAnswersTheRequestThatWaited) {
    gui::initialiseJuceForTests();
    const test::TempFolder temp;
    const juce::File folder = folderOf(temp);
    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Held);
    int asked = 0;
    first.listen([&asked] { ++asked; });
    first.stopListening();  // the close
    const SingleInstance later(folder);
    std::atomic<int> answer{-1};
    std::thread asking([&] { answer = static_cast<int>(later.askToFrontAndWait(std::chrono::seconds(20))); });
    gui::runMessageLoop(300);
    EXPECT_EQ(answer, -1) << "answered while quitting";
    EXPECT_EQ(asked, 0);
    first.listenAgain();  // Cancel
    gui::runMessageLoopUntil([&answer] { return answer != -1; }, 40000);
    asking.join();
    EXPECT_EQ(answer, static_cast<int>(Answer::ToFront));
    EXPECT_EQ(asked, 1);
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
        EXPECT_EQ(next.askToFrontAndWait(std::chrono::milliseconds(300)), Answer::NoAnswer)
            << "nobody listens yet, and the lock is held: no answer";
    }
    // A copy that crashed left its lock file and a plain file where the pipe goes.
    const juce::File strayPipe = folder.getChildFile("lyrane8-to-front.pipe");
    ASSERT_TRUE(strayPipe.replaceWithText("left over"));
    SingleInstance next(folder);
    ASSERT_EQ(next.claim(), SingleInstance::Claim::Held);
    bool asked = false;
    next.listen([&asked] { asked = true; });
    EXPECT_TRUE(isPipe(strayPipe));
    EXPECT_EQ(askWhileTheHolderListens({folder}), Answer::ToFront);
    EXPECT_TRUE(asked);
}

// A later start asks and waits for the answer: a copy that runs takes the
// request; one that is quitting no longer takes it, and goes, leaving no lock
// file behind: the later one takes its place; one that neither answers nor
// goes holds it no longer than the bound.
TEST(SingleInstance, ALaterCopyWaitsForACopyThatIsQuittingAndThenTakesItsPlace) {
    gui::initialiseJuceForTests();
    const test::TempFolder temp;
    const SingleInstance::Place place{folderOf(temp), ".s.json"};
    const juce::File lockFile = place.folder.getChildFile(".s.json.lock");
    auto first = std::make_unique<SingleInstance>(place);
    ASSERT_EQ(first->claim(), SingleInstance::Claim::Held);
    EXPECT_TRUE(lockFile.existsAsFile());
    first->listen([] {});
    EXPECT_EQ(askWhileTheHolderListens(place), Answer::ToFront);

    first->stopListening();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(SingleInstance(place).askToFrontAndWait(std::chrono::milliseconds(500)), Answer::NoAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));

    constexpr int kNone = -1;
    std::atomic<int> answer{kNone};
    // Made here, as a start makes it before it asks: made on the thread after
    // the first had gone, it would hold the lock itself.
    const SingleInstance later(place);
    ASSERT_EQ(later.claim(), SingleInstance::Claim::HeldElsewhere);
    std::thread asking([&] { answer = static_cast<int>(later.askToFrontAndWait(std::chrono::seconds(20))); });
    // The request waits in the pipe beside the one that had no answer above,
    // however late the thread wrote it: nobody takes them.
    const int unread = ::open(place.folder.getChildFile(".s.json-to-front.pipe").getFullPathName().toRawUTF8(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(unread, 0);
    int waiting = 0;
    gui::runMessageLoopUntil([&] { return ::ioctl(unread, FIONREAD, &waiting) == 0 && waiting == 2; }, 60000);
    EXPECT_EQ(waiting, 2) << "the request never came";
    gui::runMessageLoop(300);
    EXPECT_EQ(answer, kNone);
    first.reset();  // the quit ends
    asking.join();
    ::close(unread);
    EXPECT_EQ(answer, static_cast<int>(Answer::Gone));
    EXPECT_FALSE(lockFile.exists()) << "the lock file stayed behind";
    SingleInstance next(place);
    EXPECT_EQ(next.claim(), SingleInstance::Claim::Held);
}

// Two starts meet a copy that is quitting and wait for it to go. One takes its
// place; the other, as any later start, asks that one to the front and hears
// it took the request (it used to say the earlier copy was still ending, and
// its request went with the copy that ended). Should the one that took the
// place go as well before it listens, the other takes it in turn.
TEST(SingleInstance, OfTwoStartsThatMeetAQuittingCopyTheOneThatLosesAsksTheOtherToTheFront) {
    gui::initialiseJuceForTests();
    constexpr int kBoundMs = 20000;
    for (const bool takerQuits : {false, true}) {
        SCOPED_TRACE(takerQuits ? "the start that took the place quits" : "the start that took the place runs");
        const test::TempFolder temp;
        const SingleInstance::Place place{folderOf(temp), ".s.json"};
        auto first = std::make_unique<SingleInstance>(place);
        ASSERT_EQ(first->claim(), SingleInstance::Claim::Held);
        first->listen([] {});
        first->stopListening();  // it quits

        std::array<SingleInstance::Found, 2> found;
        std::array<std::atomic<bool>, 2> done{};
        std::vector<std::thread> starts;
        for (std::size_t i = 0; i < 2; ++i)
            starts.emplace_back([&, i] {
                found[i] = SingleInstance::takeOrAsk(place, std::chrono::milliseconds(kBoundMs));
                done[i] = true;
            });
        // Both requests wait in the quitting copy's pipe, however late a busy
        // machine ran the threads: both starts met it.
        const int unread = ::open(place.folder.getChildFile(".s.json-to-front.pipe").getFullPathName().toRawUTF8(),
                                  O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(unread, 0);
        int waiting = 0;
        gui::runMessageLoopUntil([&] { return ::ioctl(unread, FIONREAD, &waiting) == 0 && waiting == 2; }, 60000);
        EXPECT_EQ(waiting, 2) << "a start never asked";
        ::close(unread);
        first.reset();  // the quit ends

        // The start that took the place listens once it is up, or goes.
        int asked = 0;
        std::size_t taker = found.size();
        gui::runMessageLoopUntil(
            [&] {
                for (std::size_t i = 0; i < found.size() && taker == found.size(); ++i)
                    if (done[i] && found[i].instance->claim() == SingleInstance::Claim::Held) {
                        taker = i;
                        if (takerQuits)
                            found[i].instance.reset();
                        else
                            found[i].instance->listen([&asked] { ++asked; });
                    }
                return done[0] && done[1];
            },
            4 * kBoundMs);
        for (std::thread& start : starts) start.join();
        ASSERT_LT(taker, found.size()) << "neither took the place";
        const SingleInstance::Found& other = found[1 - taker];
        if (takerQuits) {
            EXPECT_EQ(other.instance->claim(), SingleInstance::Claim::Held);
        } else {
            EXPECT_EQ(other.instance->claim(), SingleInstance::Claim::HeldElsewhere);
            EXPECT_EQ(other.answer, Answer::ToFront);
            EXPECT_EQ(asked, 1) << "the request never came to the copy that runs";
        }
    }
}

// A folder that cannot hold the lock (a file where the folder should be, a
// folder where the lock file should be) says where and why, for the line the
// program prints when no folder can.
TEST(SingleInstance, AFolderThatCannotHoldTheLockSaysWhereAndWhy) {
    const test::TempFolder temp;
    const juce::File file = folderOf(temp).getChildFile("plain");
    ASSERT_TRUE(file.replaceWithText("not a folder"));
    const SingleInstance underAFile(file.getChildFile("run"));
    EXPECT_EQ(underAFile.claim(), SingleInstance::Claim::Unavailable);
    EXPECT_TRUE(underAFile.trouble().startsWith(file.getChildFile("run").getFullPathName() + ": "))
        << underAFile.trouble();

    const juce::File folder = folderOf(temp).getChildFile("run");
    ASSERT_TRUE(folder.getChildFile("lyrane8.lock").createDirectory());
    const SingleInstance blocked(folder);
    EXPECT_EQ(blocked.claim(), SingleInstance::Claim::Unavailable);
    EXPECT_EQ(blocked.trouble(), folder.getChildFile("lyrane8.lock").getFullPathName() + ": Is a directory");
    EXPECT_EQ(SingleInstance::noLockLine({"/a: Is a directory", "/b: Read-only file system"}),
              "Lyrane 8 could not take its one-copy lock (/a: Is a directory; /b: Read-only file system): it runs, "
              "but it cannot tell whether another Lyrane 8 uses the same storage file");
}

// Every place once, in one order: a storage file in the application-data
// folder (the default) or in the runtime folder, even by a linked path, adds
// no place of its own.
TEST(SingleInstance, TheLockIsTakenInTheRuntimeFolderTheApplicationDataAndBesideTheStorage) {
    const char* kept = std::getenv("XDG_RUNTIME_DIR");
    const std::string old = kept != nullptr ? kept : "";
    const test::TempFolder temp;
    const juce::File runtime = folderOf(temp).getChildFile("runtime");
    ASSERT_TRUE(runtime.createDirectory());
    const juce::File linked = folderOf(temp).getChildFile("linked");
    ASSERT_TRUE(runtime.createSymbolicLink(linked, true));
    const juce::File elsewhere = folderOf(temp).getChildFile("songs");
    const juce::File applicationData =
        juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getChildFile("Lyrane8");
    struct Case {
        const char* what;
        juce::File runtime;
        juce::File storage;
        std::vector<SingleInstance::Place> places;
    };
    using Place = SingleInstance::Place;
    const Place besideTheStorage{elsewhere, ".s.json"};  // named for the file and hidden
    const Case cases[] = {
        {"storage elsewhere",
         runtime,
         elsewhere.getChildFile("s.json"),
         {{runtime}, {applicationData}, besideTheStorage}},
        {"default storage", runtime, applicationData.getChildFile("storage.json"), {{runtime}, {applicationData}}},
        {"storage in the runtime folder, linked",
         runtime,
         linked.getChildFile("s.json"),
         {{runtime}, {applicationData}}},
        {"no runtime folder",
         runtime.getChildFile("missing"),
         elsewhere.getChildFile("s.json"),
         {{applicationData}, besideTheStorage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::setenv("XDG_RUNTIME_DIR", c.runtime.getFullPathName().toRawUTF8(), 1);
        EXPECT_TRUE(SingleInstance::places(c.storage) == c.places);
    }
    if (kept != nullptr)
        ::setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace lr8::app
