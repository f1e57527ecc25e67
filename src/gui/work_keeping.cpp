/*
 * Keeps the current trouble of each place and a queue of news about it, behind one mutex. failed()
 * and worked() queue news only when a place changes between working and failing, so a repeated
 * failure is told once. The other reports are queued every time, and takeNews() hands the queue
 * over and empties it.
 */
#include "gui/work_keeping.h"

#include <utility>

namespace lr8::gui {

namespace {
std::size_t slot(WorkKeeping::Place place) { return static_cast<std::size_t>(place); }
}  // namespace

// Fail, fail, work, fail queues Failed, Recovered, Failed. The first path and reason of a run are
// kept; later ones are dropped.
void WorkKeeping::failed(Place place, const std::string& path, const std::string& reason) {
    const std::lock_guard<std::mutex> lock(mutex);
    std::optional<Trouble>& trouble = troubles[slot(place)];
    if (trouble) return;
    trouble = Trouble{place, path, reason};
    add({News::Kind::Failed, place, path, reason, {}, {}});
}

void WorkKeeping::worked(Place place) {
    const std::lock_guard<std::mutex> lock(mutex);
    std::optional<Trouble>& trouble = troubles[slot(place)];
    if (!trouble) return;
    // Queued before the reset, because the path comes from the trouble being cleared.
    add({News::Kind::Recovered, place, trouble->path, {}, {}, {}});
    trouble.reset();
}

void WorkKeeping::fileSetAside(const std::string& path, const std::string& reason, const std::string& keptAs) {
    const std::lock_guard<std::mutex> lock(mutex);
    add({News::Kind::FileSetAside, Place::Storage, path, reason, keptAs, {}});
}

void WorkKeeping::sessionSetAside(const std::string& keptUnder) {
    const std::lock_guard<std::mutex> lock(mutex);
    add({News::Kind::SessionSetAside, Place::Storage, {}, {}, keptUnder, {}});
}

void WorkKeeping::temporaryTaken(const std::string& temporary, const std::string& keptAs, const std::string& trouble,
                                 const std::string& olderKeptAs) {
    const std::lock_guard<std::mutex> lock(mutex);
    add({News::Kind::TemporaryTaken, Place::Storage, temporary, trouble, keptAs, olderKeptAs});
}

void WorkKeeping::workRestored(const std::string& words) {
    const std::lock_guard<std::mutex> lock(mutex);
    add({News::Kind::WorkRestored, Place::Recovery, {}, words, {}, {}});
}

// The caller must hold the mutex.
void WorkKeeping::add(News item) {
    news.push_back(std::move(item));
    newsWaiting.store(true, std::memory_order_release);
}

std::vector<WorkKeeping::News> WorkKeeping::takeNews() {
    const std::lock_guard<std::mutex> lock(mutex);
    // Cleared under the same lock as the exchange, so no add() can slip between them and leave
    // news waiting with the flag down.
    newsWaiting.store(false, std::memory_order_release);
    return std::exchange(news, {});
}

std::vector<WorkKeeping::Trouble> WorkKeeping::failing() const {
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<Trouble> now;
    for (const std::optional<Trouble>& trouble : troubles)
        if (trouble) now.push_back(*trouble);
    return now;
}

// True while at least one of Storage and Recovery is not failing; false only when both are.
bool WorkKeeping::workKept() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return !troubles[static_cast<std::size_t>(Place::Storage)] || !troubles[static_cast<std::size_t>(Place::Recovery)];
}

}  // namespace lr8::gui
