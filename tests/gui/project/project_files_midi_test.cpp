/*
 * Exercises MIDI export, import and drag files through the stage's project files object, and
 * judges them by the status text and by what lies on the disk afterwards. A test builds a stage,
 * usually fills the model with music, then goes through a dialog call whose chooser answer was
 * scripted first, or hands a file straight to the direct call. Dialog exports that write are
 * waited for with written() before the disk is looked at; direct calls give their result on
 * return. Drag file tests first point TMPDIR into the stage's folder, because the drag folder is
 * found through it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "files/midi/midi_file_reader.h"
#include "gui/project/slot_midi_file.h"
#include "gui/support/project_files_stage.h"
#include "support/busy_patterns.h"
#include "support/full_disk.h"
#include "support/peak_memory.h"

namespace lr8::gui {
namespace {

// The string is built with an explicit length, since MIDI data holds zero bytes that would
// otherwise cut it short.
std::string bytesOf(const juce::File& file) {
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return {static_cast<const char*>(data.getData()), data.getSize()};
}

// The drag folder inside the stage's own temporary folder while it lives:
// tests that run side by side would otherwise write one drag file at once.
class OwnDragFolder {
public:
    // Declare it after the stage and before the first use of the drag folder: it then goes before
    // the stage does, and TMPDIR is put back while the folder it named is still there.
    explicit OwnDragFolder(const ProjectFilesStage& stage) {
        // The text is copied because the pointer getenv gives may not hold after the setenv that
        // follows. An unset variable gives null and leaves saved empty.
        if (const char* before = std::getenv("TMPDIR")) saved = before;
        setenv("TMPDIR", stage.folder("tmp").getFullPathName().toRawUTF8(), 1);
    }
    // A variable that was not set is removed again, as setting it to an empty text would be a
    // different state.
    ~OwnDragFolder() {
        if (saved)
            setenv("TMPDIR", saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // A copy would put TMPDIR back when it ends, while the first object still relies on the
    // changed one.
    OwnDragFolder(const OwnDragFolder&) = delete;
    OwnDragFolder& operator=(const OwnDragFolder&) = delete;

private:
    // Empty means TMPDIR was unset, which is not the same as set to an empty text.
    std::optional<std::string> saved;
};

// Exports need this music: with no note and no drum hit they refuse to write, as a test below
// shows.
void fillSlotsAndDrums(ProjectFilesStage& stage) {
    stage.view.act([](app::Lyrane& model) { test::fillEverything(model); });
}

TEST(ProjectFilesMidi, ExportKeepsMidOrMidiAndGivesOtherNamesMid) {
    ProjectFilesStage stage;
    fillSlotsAndDrums(stage);
    struct Case {
        const char* chosen;
        const char* written;
    };
    // A name without an extension gains .mid, .midi is left as chosen, and a foreign extension is
    // replaced rather than added to, so other.txt becomes other.mid and not other.txt.mid.
    const Case cases[] = {{"song", "song.mid"}, {"tune.midi", "tune.midi"}, {"other.txt", "other.mid"}};
    for (const Case& c : cases) {
        stage.scriptChooser(stage.folder(c.chosen));
        stage.files->exportMidiDialog();
        // The dialog's export has to finish before its file is looked for.
        ASSERT_TRUE(stage.written());
        EXPECT_TRUE(stage.folder(c.written).existsAsFile()) << c.chosen;
    }
    // The request seen here is that of the third export. It still suggests Untitled.mid, so
    // exporting under other names does not name the project.
    EXPECT_EQ(stage.asked.title, "Export MIDI");
    EXPECT_EQ(stage.asked.start.getFileName(), "Untitled.mid");

    // The header is 14 bytes: the four letters, a four-byte length, then format, track count and
    // time division as two-byte numbers, high byte first. Bytes 9 and 11 are therefore the low
    // bytes of format and track count, and 1 + 4 + 1 tracks make 6. The size check keeps the
    // indexing within the text.
    const std::string bytes = bytesOf(stage.folder("song.mid"));
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(0, 4), "MThd");
    EXPECT_EQ(bytes[9], 1) << "format 1";
    EXPECT_EQ(bytes[11], 6) << "conductor, four slots, drums";
    EXPECT_TRUE(stage.files->status.startsWith("exported other.mid: ")) << stage.files->status;
    // The line breaks on both sides pin the whole line, so a count such as 160 would not pass.
    EXPECT_TRUE(stage.files->status.contains("\nSLOT 1: 16 notes\n")) << stage.files->status;
}

TEST(ProjectFilesMidi, AnExportThatCannotBeWrittenSaysSo) {
    ProjectFilesStage stage;
    fillSlotsAndDrums(stage);
    // A plain file stands where the export needs a folder, so the path below it cannot be created.
    stage.temp.write("blocker", "x");
    EXPECT_FALSE(stage.files->exportMidi(stage.folder("blocker/song.mid")));
    EXPECT_TRUE(stage.files->status.startsWith("could not write ")) << stage.files->status;
}

// A disk that fills up part-way through the export: it says so, and the
// file that was there stays whole, with nothing left beside it.
TEST(ProjectFilesMidi, AnExportOnAFullDiskLeavesTheFileThatWasThere) {
    ProjectFilesStage stage;
    fillSlotsAndDrums(stage);
    const juce::File song = stage.folder("out/song.mid");
    ASSERT_TRUE(song.getParentDirectory().createDirectory());
    ASSERT_TRUE(song.replaceWithText("the last export"));
    {
        // The disk is full only within this block; the checks after it run with normal writing
        // again.
        const test::FullDisk full(64);
        EXPECT_FALSE(stage.files->exportMidi(song));
    }
    EXPECT_TRUE(stage.files->status.startsWith("could not write ")) << stage.files->status;
    EXPECT_EQ(bytesOf(song), "the last export");
    // The one entry is the old export. A temporary left by the failed write would make it two.
    EXPECT_EQ(song.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

TEST(ProjectFilesMidi, AnExportWithNothingToWriteSaysSoAndWritesNoFile) {
    ProjectFilesStage stage;
    stage.view.act([](app::Lyrane& model) {  // no note and no drum hit anywhere
        for (app::Slot& slot : model.slots)
            for (const model::PatternPtr& pattern : slot.original) {
                // Notes and drum hits both have to go, since either alone would give the export
                // something to write.
                pattern->part.notes.clear();
                pattern->drums = {};
            }
    });
    const juce::File song = stage.folder("empty.mid");
    stage.scriptChooser(song);
    stage.files->exportMidiDialog();
    // There is no wait on written() here: the refusal is complete when the dialog call returns.
    EXPECT_FALSE(song.exists());
    EXPECT_EQ(stage.files->status,
              "MIDI not exported: nothing to write, the music in view plays no notes and no drum hits");
    EXPECT_FALSE(stage.files->exportMidi(song));
    EXPECT_FALSE(song.exists());
}

TEST(ProjectFilesMidi, ImportTakesTheExportInAndAnUnreadableFileChangesNothing) {
    ProjectFilesStage stage;
    fillSlotsAndDrums(stage);
    const juce::File song = stage.folder("song.mid");
    ASSERT_TRUE(stage.files->exportMidi(song));
    ASSERT_TRUE(stage.files->importMidi(song)) << stage.files->status;
    EXPECT_TRUE(stage.files->status.startsWith("imported song.mid: ")) << stage.files->status;

    // Taken after the good import, so that it holds the imported music and any trace of the
    // refused file would show.
    const std::string before = stage.files->snapshotProject();
    const juce::File missing = stage.folder("missing.mid");
    EXPECT_FALSE(stage.files->importMidi(missing));
    EXPECT_EQ(stage.files->status, "not found: " + missing.getFullPathName());
    EXPECT_EQ(stage.files->snapshotProject(), before);

    const juce::File junk = stage.folder("junk.mid");
    junk.replaceWithText("not MIDI at all");
    EXPECT_FALSE(stage.files->importMidi(junk));
    EXPECT_EQ(stage.files->status, "MIDI not imported: not a MIDI file");
}

// Import MIDI refuses a file over its bound before a byte of it is read, and
// changes nothing.
TEST(ProjectFilesMidi, AnImportOverTheBoundIsRefusedUnread) {
    ProjectFilesStage stage;
    const juce::File huge = stage.folder("huge.mid");
    ASSERT_TRUE(huge.replaceWithText("MThd"));
    // Growing the file this way stores no data, yet it reports 128 MB, eight times the bound. It
    // begins like a MIDI file, so the refusal has to come from its size.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), 128u * 1024u * 1024u);  // sparse
    const std::string before = stage.files->snapshotProject();
    // Made after the setup so that only the import is measured. Reading all 128 MB would go far
    // past the 32 MB allowed below.
    const test::PeakMemory peak;
    EXPECT_FALSE(stage.files->importMidi(huge));
    EXPECT_LT(peak.grownMb(), 32) << "the file was read into memory";
    EXPECT_EQ(stage.files->status, "MIDI not imported: the file is larger than 16 MB, too large to be a MIDI file");
    EXPECT_EQ(stage.files->snapshotProject(), before);
}

TEST(ProjectFilesMidi, TheDragFileHoldsOnePartAndASilentPartGivesNone) {
    ProjectFilesStage stage;
    const OwnDragFolder own(stage);
    fillSlotsAndDrums(stage);
    // Index 0 is the slot shown as SLOT 1. Only its first ORIGINAL pattern is silenced, and that
    // is enough for it to play nothing.
    stage.view.act([](app::Lyrane& model) { model.slots[0].original[0]->part.notes.clear(); });
    EXPECT_EQ(stage.files->makeSlotMidiFile(0), juce::File());
    EXPECT_EQ(stage.files->status, "SLOT 1 plays nothing");

    const juce::File drums = stage.files->makeSlotMidiFile(kDrumPart);
    ASSERT_NE(drums, juce::File()) << stage.files->status;
    EXPECT_EQ(drums, dragFolder().getChildFile("Untitled - DRUMS.mid"));
    files::MidiFile read;
    std::string error;
    ASSERT_TRUE(files::readMidiFile(bytesOf(drums), read, error)) << error;
    // A full export has six tracks; the drag file reads back as one, and still brings its tempo
    // along.
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_EQ(read.tracks[0].name, "DRUMS");
    EXPECT_FALSE(read.tracks[0].notes.empty());
    EXPECT_FALSE(read.tempos.empty());
    EXPECT_TRUE(stage.files->status.startsWith("drag Untitled - DRUMS.mid: ")) << stage.files->status;
    EXPECT_TRUE(stage.files->status.endsWith(" hits")) << stage.files->status;

    const juce::File slot = stage.files->makeSlotMidiFile(1);
    ASSERT_NE(slot, juce::File());
    EXPECT_TRUE(slot.getFileName().startsWith("Untitled - SLOT 2")) << slot.getFileName();
    EXPECT_TRUE(stage.files->status.endsWith(" notes")) << stage.files->status;
    // Numbers that stand for neither a slot nor the drums give no file, below the range as well as
    // above it.
    for (int part : {-1, 5, 7}) EXPECT_EQ(stage.files->makeSlotMidiFile(part), juce::File()) << part;
}

TEST(ProjectFilesMidi, DragFilesOlderThanADayGoWhenTheNextOneIsWritten) {
    ProjectFilesStage stage;
    const OwnDragFolder own(stage);
    fillSlotsAndDrums(stage);
    const juce::File old = dragFolder().getChildFile("old drag.mid");
    const juce::File recent = dragFolder().getChildFile("recent drag.mid");
    ASSERT_TRUE(dragFolder().createDirectory());
    ASSERT_TRUE(old.replaceWithText("x"));
    ASSERT_TRUE(recent.replaceWithText("x"));
    // The times are set after the writing, which would itself make both files new. At 25 and 23
    // hours they lie one hour either side of a day.
    ASSERT_TRUE(old.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(25)));
    ASSERT_TRUE(recent.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(23)));
    // Making a drag file is what clears the old ones out; nothing else here would remove them.
    ASSERT_NE(stage.files->makeSlotMidiFile(kDrumPart), juce::File());
    EXPECT_FALSE(old.exists());
    EXPECT_TRUE(recent.exists());
}

}  // namespace
}  // namespace lr8::gui
