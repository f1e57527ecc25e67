#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "gui/work_keeping.h"

namespace lr8::gui {

// Tells the musician what WorkKeeping heard. Every failure, recovery and
// finding of the start goes to standard error as one line; the first failure
// of a streak opens a box, and what the start found (copies set aside or
// taken, which work it restored) opens one box for all of it; the page's notice line
// says what is not kept until every write works again, then that the work
// is kept again, for a while. Message thread.
class KeepingNotices {
public:
    static constexpr double kKeptAgainShownMs = 10000;
    // A write of the work that has not ended after this long (a disk that
    // answers ends one in milliseconds, a busy one in a second or two) is
    // said on the page, with the seconds it has run, until it ends.
    static constexpr double kUnansweredSaidAfterMs = 3000;

    using Say = std::function<void(const juce::String& line)>;
    using Tell = std::function<void(const juce::String& title, const juce::String& message)>;

    // The write that has run longest now of a place whose copy does not
    // hold the work yet, if one runs.
    struct Write {
        WorkKeeping::Place place = WorkKeeping::Place::Storage;
        std::string path;
        double runMs = 0;
        std::uint64_t write = 0;  // which write of its place it is: each is said once
    };
    using Writing = std::function<std::optional<Write>()>;

    // `storagePath` names the file a session set aside inside the store is
    // kept in. `tell` opens the boxes of what was found at start;
    // `tellWhilePlaying` the not-kept box, which comes while the musician may
    // be playing and must take no key (tell when empty). `writing` (may be
    // empty) is asked at every poll: it must not wait on the disk.
    KeepingNotices(WorkKeeping& keeping, juce::String storagePath, Say say, Tell tell, Tell tellWhilePlaying = {},
                   Writing writing = {});

    // Takes the news, from the page's pass but outside the model lock (it may
    // open a box). True when the line changed.
    bool poll(double nowMs);

    // What the page's notice line shows: empty when there is nothing to say.
    const juce::String& line() const { return shown; }
    // The line speaks of work that is not kept.
    bool lineIsTrouble() const { return trouble; }
    // A write has not ended for kUnansweredSaidAfterMs or more, and is said.
    bool unansweredSaid() const { return unanswered.has_value(); }

    // The box a failure opens, apart from the class so it can be read alone.
    static juce::String notKeptBoxText(const WorkKeeping::News& failure);

private:
    void take(const WorkKeeping::News& news, double nowMs);
    // True when what is said of a write under way changed.
    bool lookAtWriting();
    void updateLine();

    WorkKeeping& keeping;
    const juce::String storagePath;
    Say say;
    Tell tell;
    Tell tellWhilePlaying;
    std::vector<WorkKeeping::News> failures;  // the places failing now, first failure first
    juce::String shown;
    bool trouble = false;
    juce::String keptAgain;  // the last recovery's line while it is shown
    double keptAgainUntilMs = 0;
    Writing writing;
    std::optional<Write> unanswered;  // as shown, its time in whole seconds
    // Of each place, the write said on standard error last.
    std::array<std::optional<std::uint64_t>, 3> saidWrite;
};

// "the storage file", "the recovery copy" or "the file", as the lines name them.
juce::String placeName(WorkKeeping::Place place);

}  // namespace lr8::gui
