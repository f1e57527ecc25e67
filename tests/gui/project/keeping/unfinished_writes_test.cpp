#include "gui/project/keeping/unfinished_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/midi/midi_file.h"
#include "files/midi/midi_file_writer.h"
#include "files/project/project_document.h"
#include "files/style/style_file.h"
#include "model/storage/project_of_work.h"
#include "support/locked_folder.h"
#include "support/temp_folder.h"

// What a write left beside its target when it did not finish is kept, or
// goes only where nothing is lost; the note of the targets written leads the
// next start to it.
namespace lr8::gui {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void putBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

std::string projectOf(double tempo) {
    files::ProjectDocument project;
    project.music.tempo = tempo;
    return std::move(project).toText();
}

std::string midiOf(int pitch) {
    files::MidiFile midi;
    midi.tracks.emplace_back();
    midi.tracks.back().notes.push_back({0, 96, 0, pitch, 100});
    return files::writeMidiFile(midi);
}

std::string styleOf(const std::string& name) {
    files::Style style;
    style.name = name;
    return files::styleFileText(style);
}

// Where a whole temporary of other work is kept: beside its file, or, for a
// style, out of the styles folder, where it would be listed as a second style
// of the same name.
struct Written {
    const char* name;
    std::string whole, other;
    const char* keptAs;  // from the folder above the target's, its stem and extension after
    const char* secondKeptAs;
};

TEST(UnfinishedWrites, AWholeTemporaryIsKeptAndOnlyOneCutOffOrAlikeGoes) {
    const Written kinds[] = {
        {"song.lyrane", projectOf(130), projectOf(120), "Files/song.unfinished", "Files/song.unfinished-2"},
        {"take.mid", midiOf(60), midiOf(62), "Files/take.unfinished", "Files/take.unfinished-2"},
        {"Mine.json", styleOf("Mine"), styleOf("Older"), "Unfinished styles/Mine", "Unfinished styles/Mine-2"},
    };
    using Kind = UnfinishedWrite::Kind;
    enum class Target { Missing, Same, Other, OtherAndAsideTaken };
    struct Case {
        const char* what;
        bool cutOff;
        Target target;
        Kind kind;
    };
    const Case cases[] = {
        {"cut off as it was written", true, Target::Other, Kind::Removed},
        {"holding what the file holds", false, Target::Same, Kind::Removed},
        {"no file there: it is the file now", false, Target::Missing, Kind::MovedIntoPlace},
        {"other work than the file", false, Target::Other, Kind::KeptAside},
        {"other work, the name taken", false, Target::OtherAndAsideTaken, Kind::KeptAside},
    };
    for (const Written& written : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(written.name) + ": " + c.what);
            lr8::test::TempFolder temp;
            fs::create_directories(temp.path() / "Files");
            const fs::path target = temp.path() / "Files" / written.name;
            const fs::path temporary = target.string() + ".tmp";
            const std::string extension = target.extension().string();
            const std::string left = c.cutOff ? written.whole.substr(0, written.whole.size() - 6) : written.whole;
            putBytes(temporary, left);
            if (c.target != Target::Missing) putBytes(target, c.target == Target::Same ? written.whole : written.other);
            if (c.target == Target::OtherAndAsideTaken) {
                fs::create_directories((temp.path() / written.keptAs).parent_path());
                putBytes(temp.path().string() + "/" + written.keptAs + extension, "");
            }
            const UnfinishedWrite found = keepUnfinishedWrite(target);
            EXPECT_EQ(found.kind, c.kind);
            EXPECT_FALSE(fs::exists(temporary));
            if (c.kind == Kind::MovedIntoPlace) {
                EXPECT_EQ(bytesOf(target), left);
            } else if (c.kind == Kind::KeptAside) {
                const char* keptAs = c.target == Target::OtherAndAsideTaken ? written.secondKeptAs : written.keptAs;
                EXPECT_EQ(found.keptAs, temp.path().string() + "/" + keptAs + extension);
                EXPECT_EQ(bytesOf(found.keptAs), left);
                EXPECT_EQ(bytesOf(target), written.other) << "the file was written over";
            }
        }
    }
}

// A project's whole temporary holding exactly the bytes a save of that file
// noted it wrote is that save, cut off before its last step: it replaces the
// file, as the save would have. A line of another file, or of other bytes,
// proves nothing: the temporary is kept aside as other work.
TEST(UnfinishedWrites, AProjectTemporaryHoldingWhatANotedSaveWroteFinishesThatSave) {
    using Kind = UnfinishedWrite::Kind;
    const std::string saved = projectOf(130), held = projectOf(120);
    struct Case {
        const char* what;
        bool targetThere;
        std::vector<NotedSave> saves;  // "T" stands for the target
        Kind kind;
        std::string targetHolds;
    };
    const std::uint64_t digest = model::bytesDigest(saved);
    const Case cases[] = {
        {"its save noted, the file there: finished", true, {{"T", 1, 3}, {"T", digest, 4}}, Kind::SaveFinished, saved},
        {"its save noted, no file there", false, {{"T", digest, 4}}, Kind::MovedIntoPlace, saved},
        {"no save noted", true, {}, Kind::KeptAside, held},
        {"the save of other bytes", true, {{"T", digest + 1, 4}}, Kind::KeptAside, held},
        {"those bytes noted of another file", true, {{"/songs/other.lyrane", digest, 4}}, Kind::KeptAside, held},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lr8::test::TempFolder temp;
        const fs::path target = temp.path() / "song.lyrane";
        putBytes(target.string() + ".tmp", saved);
        if (c.targetThere) putBytes(target, held);
        std::vector<NotedSave> saves = c.saves;
        for (NotedSave& save : saves)
            if (save.file == "T") save.file = target.string();
        const UnfinishedWrite found = keepUnfinishedWrite(target, saves);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(bytesOf(target), c.targetHolds);
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
        if (c.kind == Kind::KeptAside) {
            EXPECT_EQ(bytesOf(found.keptAs), saved);
        }
    }
}

// A MIDI temporary cut off where a track ends has chunks that fill it, and
// the reader takes it: only the header's count of tracks tells it is not
// whole.
TEST(UnfinishedWrites, AMidiFileCutWhereATrackEndsIsNotWhole) {
    files::MidiFile midi;
    for (int pitch : {60, 64}) {
        midi.tracks.emplace_back();
        midi.tracks.back().notes.push_back({0, 96, 0, pitch, 100});
    }
    const std::string whole = files::writeMidiFile(midi);
    const std::size_t lastTrack = whole.rfind("MTrk");
    ASSERT_NE(lastTrack, std::string::npos);
    std::string moreTracks = whole;
    moreTracks[11] = static_cast<char>(moreTracks[11] + 1);  // the header counts one more than there is
    using Kind = UnfinishedWrite::Kind;
    const struct {
        const char* what;
        std::string bytes;
        Kind kind;
    } cases[] = {
        {"whole", whole, Kind::MovedIntoPlace},
        {"cut where the first track ends", whole.substr(0, lastTrack), Kind::Removed},
        {"cut after the header", whole.substr(0, 14), Kind::Removed},
        {"fewer tracks than the header counts", moreTracks, Kind::Removed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lr8::test::TempFolder temp;
        const fs::path target = temp.path() / "take.mid";
        putBytes(target.string() + ".tmp", c.bytes);
        EXPECT_EQ(keepUnfinishedWrite(target).kind, c.kind);
        EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    }
}

// A temporary that holds nothing to keep but cannot be removed (its folder
// lets nothing be removed) is said, with why, not passed over as nothing.
TEST(UnfinishedWrites, ATemporaryThatCannotBeRemovedIsSaid) {
    lr8::test::TempFolder temp;
    const fs::path folder = temp.path() / "locked";
    fs::create_directories(folder);
    const fs::path target = folder / "song.lyrane";
    putBytes(target.string() + ".tmp", projectOf(130).substr(0, 20));
    const lr8::test::LockedFolder locked(folder);
    if (!locked.holds()) GTEST_SKIP() << "this system lets the test lock no folder";
    const UnfinishedWrite found = keepUnfinishedWrite(target);
    EXPECT_EQ(found.kind, UnfinishedWrite::Kind::NotRemoved);
    EXPECT_FALSE(found.reason.empty());
    EXPECT_TRUE(fs::exists(target.string() + ".tmp"));
}

TEST(UnfinishedWrites, NothingElseIsTouched) {
    lr8::test::TempFolder temp;
    const fs::path folderAsTemporary = temp.path() / "song.lyrane.tmp";
    fs::create_directories(folderAsTemporary);
    EXPECT_EQ(keepUnfinishedWrite(temp.path() / "song.lyrane").kind, UnfinishedWrite::Kind::None);
    EXPECT_TRUE(fs::exists(folderAsTemporary));
    putBytes(temp.path() / "notes.txt.tmp", "whatever");
    EXPECT_EQ(keepUnfinishedWrite(temp.path() / "notes.txt").kind, UnfinishedWrite::Kind::None);
    EXPECT_TRUE(fs::exists(temp.path() / "notes.txt.tmp"));
}

// The note lists each target once, in the order first written, across runs;
// a line cut off is passed over; once forgotten it is gone.
TEST(UnfinishedWrites, TheNoteListsEveryTargetWrittenOnce) {
    lr8::test::TempFolder temp;
    const fs::path folder = temp.path() / "s.recovery";
    const std::string odd = "/songs/\"odd\"\nname.lyrane";
    {
        BegunWrites run(folder);
        run.before("/songs/a.lyrane");
        run.before(odd);
        run.before("/songs/a.lyrane");
    }
    {
        BegunWrites run(folder);
        run.before("/songs/a.lyrane");
        run.before("/songs/b.mid");
    }
    const fs::path note = folder / BegunWrites::kNoteName;
    putBytes(note, bytesOf(note) + "\"/songs/cut");
    BegunWrites next(folder);
    EXPECT_EQ(next.noted(), (std::vector<std::string>{"/songs/a.lyrane", odd, "/songs/b.mid"}));
    next.forget();
    EXPECT_FALSE(fs::exists(note));
    EXPECT_TRUE(next.noted().empty());
    BegunWrites nowhere{fs::path()};
    nowhere.before("/songs/a.lyrane");
    EXPECT_TRUE(nowhere.noted().empty());
}

// Each project save is noted every time, with what it writes, in the order
// noted, its file a target once; a save's line cut off, or with a member
// that does not read, is no save.
TEST(UnfinishedWrites, TheNoteHoldsEveryProjectSaveWithWhatItWrites) {
    lr8::test::TempFolder temp;
    const fs::path folder = temp.path() / "s.recovery";
    const NotedSave b1{"/songs/b.lyrane", 0xfeedfacecafebeefull, 7}, q{"/songs/\"q\".lyrane", 1, 12},
        b2{"/songs/b.lyrane", 0x42, 13};
    {
        BegunWrites run(folder);
        run.beforeSave(b1);
        run.before("/songs/b.lyrane");  // its save noted it already
        run.before("/songs/c.mid");
        run.beforeSave(q);
        run.beforeSave(b2);
    }
    const fs::path note = folder / BegunWrites::kNoteName;
    putBytes(note, bytesOf(note) + "{\"save\":\"/songs/x.lyrane\",\"digest\":\"zz\",\"count\":\"3\"}\n" +
                       "{\"save\":\"/songs/y.lyrane\",\"digest\":\"0000000000000001\"}\n" +
                       "{\"save\":\"/songs/cut.lyrane\",\"dig");
    const BegunWrites::Noted noted = BegunWrites(folder).read();
    EXPECT_EQ(noted.targets, (std::vector<std::string>{"/songs/b.lyrane", "/songs/c.mid", q.file}));
    EXPECT_EQ(noted.saves, (std::vector<NotedSave>{b1, q, b2}));
}

// The start forgets the note but for the save that named the work: the note
// then holds that save alone, read back whole, and takes the next run's
// lines after it; a temporary a run ended while it was written left goes.
TEST(UnfinishedWrites, TheNoteForgetsAllButTheSaveKept) {
    lr8::test::TempFolder temp;
    const fs::path folder = temp.path() / "s.recovery";
    const fs::path note = folder / BegunWrites::kNoteName;
    const NotedSave b{"/songs/b.lyrane", 0x42, 7}, q{"/songs/q.lyrane", 0x43, 9};
    {
        BegunWrites run(folder);
        run.before("/songs/c.mid");
        run.beforeSave(b);
        run.beforeSave(q);
    }
    putBytes(note.string() + ".tmp", "{\"save\":\"/songs/cut");
    BegunWrites start(folder);
    start.forgetAllBut(q);
    EXPECT_FALSE(fs::exists(note.string() + ".tmp"));
    BegunWrites::Noted noted = start.read();
    EXPECT_EQ(noted.targets, (std::vector<std::string>{q.file}));
    EXPECT_EQ(noted.saves, (std::vector<NotedSave>{q}));
    start.before("/songs/d.mid");
    noted = BegunWrites(folder).read();
    EXPECT_EQ(noted.targets, (std::vector<std::string>{q.file, "/songs/d.mid"}));
    EXPECT_EQ(noted.saves, (std::vector<NotedSave>{q}));
    BegunWrites(folder).forgetAllBut(std::nullopt);
    EXPECT_FALSE(fs::exists(note));
}

// A note past its bound is read up to it: the targets there are looked for
// (the whole note used to be dropped unread, and their temporaries with it).
TEST(UnfinishedWrites, ANoteLargerThanItsBoundIsReadUpToIt) {
    lr8::test::TempFolder temp;
    const fs::path folder = temp.path() / "s.recovery";
    {
        BegunWrites run(folder);
        run.before("/songs/a.lyrane");
    }
    const fs::path note = folder / BegunWrites::kNoteName;
    const std::string filler = "\"" + std::string(1000, 'x') + "\"\n";
    std::string more;
    while (more.size() < BegunWrites::kMaxNoteBytes) more += filler;
    putBytes(note, bytesOf(note) + more + "\"/songs/past.lyrane\"\n");
    const std::vector<std::string> noted = BegunWrites(folder).noted();
    ASSERT_FALSE(noted.empty());
    EXPECT_EQ(noted.front(), "/songs/a.lyrane");
    EXPECT_EQ(std::count(noted.begin(), noted.end(), "/songs/past.lyrane"), 0);
}

}  // namespace
}  // namespace lr8::gui
