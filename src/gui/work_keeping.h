#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lr8::gui {

// Whether the musician's work reaches the disk: the storage file (the session
// and the settings, written by the saver thread) and the recovery copy (the
// autosave's), and what was set aside at start because it could not be read.
// Written from any thread (the session's hooks run on the timer thread, the
// autosave on the message thread); the page takes the news on the message
// thread and tells the musician. One short lock around a few strings: cheap
// enough for the hooks, which must not block.
class WorkKeeping {
public:
    // Where work goes: the storage file, the recovery copy, or a file the
    // musician saved or exported (a file action).
    enum class Place { Storage, Recovery, FileAction };

    struct News {
        enum class Kind {
            Failed,           // path could not be written, for reason
            Recovered,        // path is written again
            FileSetAside,     // the storage file at path could not be read, for reason; its bytes go to keptAs
            SessionSetAside,  // the stored session could not be read; it is kept under the store's key keptAs
            TemporaryTaken,   // the newer work a save left in the temporary, or a copy set aside, at path was
                              // taken; it is kept as keptAs (empty: onto the storage file) until the storage
                              // file is written, or reason says why it could not be set aside; the storage
                              // file it replaced, older, is set aside as olderKeptAs (empty: none was)
            WorkRestored      // which copy of the last work the start took and why, in reason's words
        };
        Kind kind = Kind::Failed;
        Place place = Place::Storage;
        std::string path;
        std::string reason;
        std::string keptAs;
        std::string olderKeptAs;
    };

    struct Trouble {
        Place place = Place::Storage;
        std::string path;
        std::string reason;
    };

    // A write to the place failed, or worked. Only a change is news: the
    // first failure of a streak and the first success after one.
    void failed(Place place, const std::string& path, const std::string& reason);
    void worked(Place place);
    void fileSetAside(const std::string& path, const std::string& reason, const std::string& keptAs);
    void sessionSetAside(const std::string& keptUnder);
    void temporaryTaken(const std::string& temporary, const std::string& keptAs, const std::string& trouble,
                        const std::string& olderKeptAs = {});
    void workRestored(const std::string& words);

    // Any thread, lock-free: whether news waits, so a caller polling often
    // pays nothing when there is none.
    bool hasNews() const { return newsWaiting.load(std::memory_order_acquire); }
    // The news since the last call, oldest first.
    std::vector<News> takeNews();
    // Where writes fail now, storage first.
    std::vector<Trouble> failing() const;
    // Whether the work is kept: the next start takes the newest of the
    // storage file and the recovery copy, and the one whose last write
    // worked (or whose whole copy on the disk holds the work) holds the
    // newest, so it is lost only where both failed. A file action not
    // written is said, but the work is not in it alone.
    bool workKept() const;

private:
    void add(News news);  // mutex held

    mutable std::mutex mutex;
    std::array<std::optional<Trouble>, 3> troubles;  // by Place
    std::vector<News> news;
    std::atomic<bool> newsWaiting{false};
};

}  // namespace lr8::gui
