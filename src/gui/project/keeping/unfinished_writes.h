#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gui/project/keeping/noted_save.h"

namespace lr8::gui {

// A write of a file that did not finish is never lost without a word. Every
// file the musician's writes put in place (a project's Save and Save As, the
// quit's Save As among them, a MIDI export, a style) goes through a temporary
// beside it, "<file>.tmp", moved over the file once written whole; a kill, or
// a quit's bound run out on a slow disk, can leave that temporary holding
// work no other file holds. So each target is noted in the recovery folder
// before its first write begins, and the next start looks beside every
// target noted for a temporary left behind (keepUnfinishedWrite).
//
// The note, "writes.txt": one target a line, as a JSON string, appended
// once a run for each target; a project save appends a line of its own each
// time, a JSON object with its target, digest and count (NotedSave), which
// tells the next start the musician's last save where no copy of the work
// written after it reached the disk. The start looks at every target it
// holds and then forgets them all, kept or not (what it could not keep it
// says), so the note holds no more than one run's targets; all but the one
// save that named the work where the copies did not, which stays until a
// start finds a copy that names it (a run killed before its first copy
// reached the disk would lose the name again). Appended in one write and not flushed: a
// flush of it would hold the write it notes behind it on a slow disk, where
// the quit's bound may not wait that long; it is in the system's hands
// before the write it notes begins, so a program killed or ended after that
// leaves both. A line cut off is no target and is passed over.
class BegunWrites {
public:
    static constexpr const char* kNoteName = "writes.txt";
    // The most of the note read: a few hundred targets of the longest
    // paths, thousands of ordinary ones. A note past it (one run writing
    // more files than that) is read up to it.
    static constexpr std::uintmax_t kMaxNoteBytes = 4u * 1024u * 1024u;

    // The note in `folder`, created with it when missing; an empty folder
    // notes nothing.
    explicit BegunWrites(std::filesystem::path folder);

    // Any thread (the file actions' writer, a script's save on the message
    // thread): notes `target` before its write begins, once a run. A note
    // that cannot be written does not hold the write back.
    void before(const std::string& target);
    // The same for a project save: noted every time, with what it writes.
    void beforeSave(const NotedSave& save);

    // What the note holds: every target, each once, in the order noted, and
    // the project saves in the order noted.
    struct Noted {
        std::vector<std::string> targets;
        std::vector<NotedSave> saves;
    };
    // Message thread, at the start, before any write.
    Noted read() const;
    // The targets alone.
    std::vector<std::string> noted() const { return read().targets; }
    // Message thread, at the start, once every target noted was looked at:
    // the note goes.
    void forget() { forgetAllBut(std::nullopt); }
    // The same, but for the save `kept`, which the note then holds alone;
    // the note is put in place whole through its temporary, so that a run
    // ended meanwhile leaves the old note or the new one, never neither.
    void forgetAllBut(const std::optional<NotedSave>& kept);

private:
    // Appends one line in one write; false where it was not written whole.
    bool append(const std::string& line) const;

    const std::filesystem::path note;
    std::mutex mutex;
    std::set<std::string> notedThisRun;  // guarded by mutex
};

// What the start did with the temporary a write left beside its target.
struct UnfinishedWrite {
    // Where a style's unfinished save is kept: a folder beside the styles
    // folder, whose styles the Styles menu does not list.
    static constexpr const char* kStylesFolder = "Unfinished styles";
    enum class Kind {
        None,            // no temporary there (or not a file, or of a kind not written here)
        Removed,         // not whole (cut off as it was written), or holding what the target holds
        MovedIntoPlace,  // whole, and no target there: it is the target now
        SaveFinished,    // the very bytes a save noted of the target wrote: it replaced the target, as that save would
        KeptAside,       // whole and other than the target: kept under a name of its own (keptAs)
        NotKept,         // whole and other, or unreadable, but it could not be moved (reason): left where it is
        NotRemoved       // nothing a file does not hold, but it could not be removed (reason): left where it is
    };
    Kind kind = Kind::None;
    std::string what;  // the write, in words: "save", "MIDI export", "style save"
    std::string temporary;
    std::string keptAs;
    std::string reason;
};

// The temporary "<target>.tmp", looked at as the start does: a project
// (".lyrane"), a MIDI file (".mid", ".midi") or a style (".json") read whole
// as its kind is moved into place where the target is missing, or where it
// holds exactly the bytes (their digest) of a save of the target among
// `saves`, the project saves the note holds: the musician chose to replace
// the target's bytes with them, and the digest proves the save whole. Else kept as
// "<stem>.unfinished<ext>" (or the first free "<stem>.unfinished-2<ext>",
// "-3", ...: the extension stays, for FILE > Open to list it) where it holds
// other bytes than the target, a style as "<stem>.json" (or "<stem>-2.json",
// ...) in the folder kStylesFolder beside the styles folder; and removed
// where it holds the same. One that does not read whole is no copy of
// anything and goes. One that cannot be moved or removed stays, and why.
UnfinishedWrite keepUnfinishedWrite(const std::filesystem::path& target, const std::vector<NotedSave>& saves = {});

}  // namespace lr8::gui
