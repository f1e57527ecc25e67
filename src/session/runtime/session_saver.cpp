#include "session/runtime/session_saver.h"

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

}  // namespace

SessionSaver::SessionSaver(std::shared_ptr<model::KeyValueStorage> store, Report report, WriteNotes notes,
                           std::string what)
    : storage(std::move(store)),
      thread(saveEveryRound(storage, std::move(notes), std::move(what)), tellChanges(std::move(report)), kRoundEvery) {}

SessionSaver::~SessionSaver() { stop(quit_budget::kWrites); }

void SessionSaver::handOver(json::Value session, std::uint64_t count, std::optional<model::ProjectOfWork> project) {
    const std::uint64_t number = ++handed->last;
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
                handed.ran = number;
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
            fileChanged = !before || before->file != project->file;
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
