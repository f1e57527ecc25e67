/*
 * Leaves a ".tmp" file beside a target in a fresh temporary folder, calls keepUnfinishedWrite on
 * the target, then checks the outcome reported against what is on disk. The contents come from the
 * project, MIDI and style writers themselves, so whole and cut files are real ones. The last test
 * follows BegunWrites through several objects on one folder, where the note file carries the
 * targets from one to the next.
 */
#include "gui/project/unfinished_writes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "files/midi/midi_file.h"
#include "files/midi/midi_file_writer.h"
#include "files/project/project_document.h"
#include "files/style/style_file.h"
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
// Replaces what the file held; the temporary stream is flushed and closed before this returns.
void putBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A whole file of each kind written here, and another of the same kind.
struct Written {
    const char* name;
    // `whole` goes into the temporary and `other` into a target holding different work, so the two
    // must differ.
    std::string whole, other;
};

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

TEST(UnfinishedWrites, AWholeTemporaryIsKeptAndOnlyOneCutOffOrAlikeGoes) {
    const Written kinds[] = {
        {"song.lyrane", projectOf(130), projectOf(120)},
        {"take.mid", midiOf(60), midiOf(62)},
        {"Mine.json", styleOf("Mine"), styleOf("Older")},
    };
    using Kind = UnfinishedWrite::Kind;
    enum class Target { Missing, Same, Other, OtherAndAsideTaken };
    struct Case {
        const char* what;
        bool cutOff;
        Target target;
        Kind kind;
        const char* keptAs;  // after the stem, for KeptAside
    };
    const Case cases[] = {
        {"cut off as it was written", true, Target::Other, Kind::Removed, ""},
        {"holding what the file holds", false, Target::Same, Kind::Removed, ""},
        {"no file there: it is the file now", false, Target::Missing, Kind::MovedIntoPlace, ""},
        {"other work than the file", false, Target::Other, Kind::KeptAside, ".unfinished"},
        {"other work, the name taken", false, Target::OtherAndAsideTaken, Kind::KeptAside, ".unfinished-2"},
    };
    for (const Written& written : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(written.name) + ": " + c.what);
            lr8::test::TempFolder temp;
            const fs::path target = temp.path() / written.name;
            const fs::path temporary = target.string() + ".tmp";
            // The stem keeps its folder, so for take.mid and ".unfinished-2" the path expected
            // below is take.unfinished-2.mid in the temporary folder.
            const std::string stem = (temp.path() / target.stem()).string();
            // Six bytes off the end leave the beginning sound, so only the missing end shows the
            // cut. The target holds other work in that case, so the removal cannot come from the
            // two being alike.
            const std::string left = c.cutOff ? written.whole.substr(0, written.whole.size() - 6) : written.whole;
            putBytes(temporary, left);
            if (c.target != Target::Missing) putBytes(target, c.target == Target::Same ? written.whole : written.other);
            // An empty file is enough to take the first name, which moves the kept work on to
            // "-2".
            if (c.target == Target::OtherAndAsideTaken)
                putBytes(stem + ".unfinished" + target.extension().string(), "");
            const UnfinishedWrite found = keepUnfinishedWrite(target);
            EXPECT_EQ(found.kind, c.kind);
            EXPECT_FALSE(fs::exists(temporary));
            if (c.kind == Kind::MovedIntoPlace) {
                EXPECT_EQ(bytesOf(target), left);
            } else if (c.kind == Kind::KeptAside) {
                EXPECT_EQ(found.keptAs, stem + c.keptAs + target.extension().string());
                EXPECT_EQ(bytesOf(found.keptAs), left);
                EXPECT_EQ(bytesOf(target), written.other) << "the file was written over";
            }
        }
    }
}

// A folder under the temporary's name, and a temporary of a kind not among those above, both give
// None and stay where they are.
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
    // Written raw, the quotes and the line break would break up the entry, so this path comes back
    // whole only if the note escapes them.
    const std::string odd = "/songs/\"odd\"\nname.lyrane";
    {
        BegunWrites run(folder);
        run.before("/songs/a.lyrane");
        run.before(odd);
        run.before("/songs/a.lyrane");
    }
    {
        // A new object on the same folder knows a.lyrane only from the note, and must not list it
        // again.
        BegunWrites run(folder);
        run.before("/songs/a.lyrane");
        run.before("/songs/b.mid");
    }
    const fs::path note = folder / BegunWrites::kNoteName;
    // The note is read in full before putBytes empties it; the added entry has neither closing
    // quote nor line end, as if its write had stopped midway.
    putBytes(note, bytesOf(note) + "\"/songs/cut");
    BegunWrites next(folder);
    EXPECT_EQ(next.noted(), (std::vector<std::string>{"/songs/a.lyrane", odd, "/songs/b.mid"}));
    next.forget();
    EXPECT_FALSE(fs::exists(note));
    EXPECT_TRUE(next.noted().empty());
    // With an empty folder path, noting a target is accepted but leaves the list empty.
    BegunWrites nowhere{fs::path()};
    nowhere.before("/songs/a.lyrane");
    EXPECT_TRUE(nowhere.noted().empty());
}

}  // namespace
}  // namespace lr8::gui
