#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <juce_core/juce_core.h>

#include "session/runtime/file_action_writer.h"

namespace lr8::gui {

struct ViewContext;

// The musician's file actions on the message thread's side: each write is
// handed to the file-action writer's thread and its outcome comes back to
// the message thread, where the action says how it went. A chooser has
// closed and the window answers while the file is written. Message thread.
class FileActions {
public:
    // On the message thread once the write ended: nothing when written, else why not.
    using Done = std::function<void(const std::optional<std::string>& trouble)>;

    FileActions();
    // Stops the thread within `bound` (see stop()).
    ~FileActions();
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    // Hands the write of `target` over; `done` runs when it ends, unless this
    // object went first. A later write of the same target that comes before
    // this one began replaces it.
    void write(const juce::File& target, app::FileActionWriter::Write write, Done done);

    // Whether a write handed over has not yet been said: the window's title
    // and the quit ask.
    bool underWay() const { return !awaited.empty(); }
    // For a quit, which decides here: whether every write has ended, or has
    // run past the bound (then named, with why, in `stuck`). A write counts
    // as ended only once its outcome is heard here: the outcomes that came
    // are said first, so what was to follow a write (a quit's Save As asking
    // again when it failed) knows it before the quit goes on. Never waits.
    struct End {
        bool ended = true;
        juce::StringArray stuck;  // "<path> (<reason>)"
    };
    End endWithin(std::chrono::milliseconds bound, app::FileActionWriter::Clock::time_point until);
    // Writes what waits and ends; the files not written by `until` or once
    // their write has run `bound` (none when all were written). The outcomes
    // that came are said before it returns.
    using Stuck = std::vector<app::FileActionWriter::Stuck>;
    Stuck stop(std::chrono::milliseconds bound,
               app::FileActionWriter::Clock::time_point until = app::FileActionWriter::Clock::time_point::max());

    // Says the outcomes that came: posted by the writer as each comes.
    void takeOutcomes();

private:
    std::map<std::uint64_t, Done> awaited;
    const std::shared_ptr<const bool> lifetime = std::make_shared<const bool>(true);
    // Made last, stopped first: its outcomes reach the members above.
    std::unique_ptr<app::FileActionWriter> writer;
};

// The files a stop left unwritten, in one trouble's words: `path` names them
// with each reason but the last ("a.lyrane, b.lyrane (<reason>), c.mid"),
// `reason` is the last's.
struct StuckFiles {
    std::string path;
    std::string reason;
};
StuckFiles describeStuck(const FileActions::Stuck& stuck, std::chrono::milliseconds bound);

// Writes through the page's file actions where the context has them, else
// at once on the calling thread (a panel tested alone); `done` as above.
void writeFileAction(const ViewContext& context, const juce::File& target, app::FileActionWriter::Write write,
                     FileActions::Done done);

}  // namespace lr8::gui
