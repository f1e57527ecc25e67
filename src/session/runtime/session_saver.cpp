#include "session/runtime/session_saver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "json/digest.h"
#include "model/storage/work_count.h"
#include "session/lyrane.h"

namespace lr8::app {

namespace {

// Every round saves the store, which writes only what changed since the last
// save; a failure leaves it dirty, so the next round tries again.
HandOverThread::Round saveEveryRound(std::shared_ptr<model::KeyValueStorage> storage, WriteNotes notes,
                                     std::string what) {
    return [storage = std::move(storage), notes = std::move(notes),
            what = std::move(what)](HandOverThread::Job session) -> std::optional<std::string> {
        if (session) session();
        std::string why;
        std::optional<std::string> trouble;
        const int note = notes.begin(what);
        if (!storage->save(&why)) trouble = std::move(why);
        notes.end(note);
        writeStandardErrorLines();
        return trouble;
    };
}

// The user hears of a failing file once, and once when it works again.
HandOverThread::Report tellChanges(SessionSaver::Report report) {
    return [report = std::move(report), failing = false](const HandOverThread::RoundEnd& end) mutable {
        if (end.trouble.has_value() == failing) return;
        failing = end.trouble.has_value();
        if (report) report(end.trouble);
    };
}

// A print of the work a hand-over carries: the session and its project (a
// save under way it names is no part of the work). Two hand-overs with the
// same print carry the same work, so the disk holds the later's once it
// holds the earlier's (a 64-bit digest: it only ever judges what a quit
// says, never what is written).
std::uint64_t printOf(const json::Value& session, const std::optional<model::ProjectOfWork>& project) {
    json::Digest print;
    print.value(session);
    print.plain(project.has_value());
    if (project) {
        print.text(project->file);
        print.plain(project->saved);
    }
    return print.result();
}

}  // namespace

SessionSaver::SessionSaver(std::shared_ptr<model::KeyValueStorage> store, Report report, WriteNotes notes,
                           std::string what)
    : storage(std::move(store)),
      thread(saveEveryRound(storage, std::move(notes), std::move(what)), tellChanges(std::move(report)), kRoundEvery) {}

SessionSaver::~SessionSaver() { stop(quit_budget::kWrites); }

void SessionSaver::handOver(json::Value session, std::uint64_t count, std::optional<model::ProjectOfWork> project) {
    // The same work as the last hand-over keeps its number: the disk holds
    // it as soon as it holds that one's, whether or not this one's job ran.
    const std::uint64_t print = printOf(session, project);
    const bool sameWork = handed->last != 0 && handed->lastPrint.exchange(print) == print;
    if (!sameWork) handed->lastPrint = print;
    const std::uint64_t number = sameWork ? handed->last.load() : ++handed->last;
    // Spent as it is written: its pattern texts go as the session's grows.
    thread.handOver([storage = storage, handed = handed, number, session = std::move(session), count,
                     project = std::move(project)]() mutable -> std::optional<std::string> {
        // What the store holds once this ran is what the disk must hold.
        struct Ran {
            model::KeyValueStorage& storage;
            Handed& handed;
            std::uint64_t number;
            ~Ran() {
                handed.changesOfRun = storage.changes();
                handed.ran = std::max(handed.ran.load(), number);
            }
        } ran{*storage, *handed, number};
        // Older work never goes over newer: a session counted below the one
        // stored is not written.
        const std::optional<std::string> storedCount = storage->get(model::kSessionCountKey);
        if (storedCount && model::countFrom(*storedCount).value_or(0) > count) return std::nullopt;
        // An unchanged session of an unchanged project file keeps the count it
        // was written with, so that a capture that changed nothing neither
        // writes the file nor makes its work look newer than the recovery
        // copy's. The three go into the store before its save, so they reach
        // the file in one write.
        const bool sessionChanged =
            storage->set(Lyrane::settingKey(Lyrane::kSessionName), json::stringifyJson(std::move(session), 0));
        bool fileChanged = false;
        if (project) {
            const std::optional<std::string> stored = storage->get(model::kSessionProjectKey);
            const std::optional<model::ProjectOfWork> before =
                stored ? model::projectOfWorkFrom(*stored) : std::nullopt;
            // A save chosen (or its end) is a change of the project, as a new file is.
            const auto savesTo = [](const model::ProjectOfWork& p) {
                return p.saving ? std::optional(std::pair(p.saving->file, p.saving->digest)) : std::nullopt;
            };
            fileChanged = !before || before->file != project->file || savesTo(*before) != savesTo(*project);
            storage->set(model::kSessionProjectKey, model::projectOfWorkText(*project));
        }
        if (sessionChanged || fileChanged) storage->set(model::kSessionCountKey, model::countText(count));
        return std::nullopt;
    });
}

bool SessionSaver::holdsTheWork() const {
    const std::uint64_t last = handed->last.load();
    if (handed->ran.load() != last) return last == 0 && storage->changesOnDisk() >= storage->changes();
    return storage->changesOnDisk() >= handed->changesOfRun.load();
}

bool SessionSaver::stop(std::chrono::milliseconds bound, Clock::time_point until) { return thread.stop(bound, until); }

}  // namespace lr8::app
