/*
 * Keeps the callback of each file write under the number the writer gave it, and runs it on the
 * message thread once the outcome is in. The writer's signal only posts a message; takeOutcomes
 * then fetches what has ended. The quit check and the stop call it too, so outcomes are heard
 * without waiting for that message.
 */
#include "gui/project/file_actions.h"

#include <juce_events/juce_events.h>

#include "gui/view_context.h"
#include "session/runtime/hand_over_thread.h"

namespace lr8::gui {

namespace {

juce::StringArray namedStuck(const FileActions::Stuck& stuck, std::chrono::milliseconds bound) {
    juce::StringArray lines;
    for (const app::FileActionWriter::Stuck& file : stuck)
        lines.add(juce::String(file.target) + " (" + juce::String(app::FileActionWriter::reasonFor(file, bound)) +
                  ")");
    return lines;
}

}  // namespace

FileActions::FileActions() {
    // The posted message may run after this object has gone. The weak pointer to lifetime then has
    // expired, and the captured this is left untouched.
    writer = std::make_unique<app::FileActionWriter>([this, alive = std::weak_ptr<const bool>(lifetime)] {
        juce::MessageManager::callAsync([this, alive] {
            if (!alive.expired()) takeOutcomes();
        });
    });
}

FileActions::~FileActions() { writer->stop(std::chrono::milliseconds(0)); }

void FileActions::write(const juce::File& target, app::FileActionWriter::Write write, Done done) {
    const std::uint64_t action = writer->hand(target.getFullPathName().toStdString(), std::move(write));
    // Entered after the write is handed over, yet no outcome is missed: outcomes are taken on this
    // same thread, so not before this call returns.
    awaited.emplace(action, std::move(done));
}

FileActions::End FileActions::endWithin(std::chrono::milliseconds bound,
                                        app::FileActionWriter::Clock::time_point until) {
    takeOutcomes();
    if (awaited.empty()) return {};
    // The writer may have ended a write since its outcomes were taken: that
    // one is heard at the next look. Only a write past the bound ends
    // unheard, and is named.
    const app::FileActionWriter::Progress progress = writer->progressWithin(bound, until);
    // Nothing is past the bound but something is still awaited: not ended, so the caller asks
    // again later.
    if (progress.stuck.empty()) return {false, {}};
    return {true, namedStuck(progress.stuck, bound)};
}

FileActions::Stuck FileActions::stop(std::chrono::milliseconds bound, app::FileActionWriter::Clock::time_point until) {
    Stuck left;
    writer->stop(bound, until, &left);
    takeOutcomes();
    return left;
}

void FileActions::takeOutcomes() {
    for (const app::FileActionWriter::Outcome& outcome : writer->takeOutcomes()) {
        const auto found = awaited.find(outcome.action);
        if (found == awaited.end()) continue;
        const Done done = std::move(found->second);
        // Taken out of the map before it is called, because the callback may start another write
        // or look for outcomes itself.
        awaited.erase(found);
        if (done) done(outcome.trouble);
    }
}

StuckFiles describeStuck(const FileActions::Stuck& stuck, std::chrono::milliseconds bound) {
    StuckFiles said;
    for (std::size_t i = 0; i < stuck.size(); ++i) {
        const std::string reason = app::FileActionWriter::reasonFor(stuck[i], bound);
        // Here said.reason is still the previous file's, so a reason is written out only where it
        // changes. Only neighbours are grouped: reasons X, Y, X give "a (X), b (Y), c", with the
        // last X left in reason.
        if (!said.path.empty()) said.path += said.reason == reason ? ", " : " (" + said.reason + "), ";
        said.path += stuck[i].target;
        said.reason = reason;
    }
    return said;
}

void writeFileAction(const ViewContext& context, const juce::File& target, app::FileActionWriter::Write write,
                     FileActions::Done done) {
    if (context.fileActions != nullptr) {
        context.fileActions->write(target, std::move(write), std::move(done));
        return;
    }
    // On this path done runs before the function returns, so a caller can't count on it coming
    // later.
    const std::optional<std::string> trouble = write();
    if (done) done(trouble);
}

}  // namespace lr8::gui
