#include "files/limited_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "files/midi/midi_import_file.h"
#include "files/project/project_file.h"
#include "files/sound/preset_folder_walk.h"
#include "files/style/style_file.h"
#include "support/fifo.h"
#include "support/temp_folder.h"

namespace lr8::files {
namespace {

// Opening a FIFO waits for a writer for ever: every reader looks at the type
// first and gives the reader's "could not be read" answer at once. A folder
// is refused the same way.
TEST(LimitedFile, EveryReaderRefusesWhatIsNotARegularFileWithoutBlocking) {
    struct Reader {
        const char* what;
        std::function<std::string(const std::filesystem::path&)> read;  // the refusal, empty when read
        std::string refusal;
    };
    const Reader readers[] = {
        {"limited file",
         [](const auto& path) {
             std::string text;
             return readLimitedFile(path, 100, text) == FileRead::Unreadable ? "unreadable" : "";
         },
         "unreadable"},
        {"project",
         [](const auto& path) {
             std::string text, error;
             return readProjectFileText(path, text, error) ? "" : error;
         },
         "the file could not be read"},
        {"MIDI import",
         [](const auto& path) {
             std::string bytes, error;
             return readMidiImportFile(path, bytes, error) ? "" : error;
         },
         "the file could not be read"},
        {"sound preset",
         [](const auto& path) {
             Sound sound;
             std::string error;
             return readPresetFile(path, sound, &error) ? "" : error;
         },
         "could not read "},
        {"style",
         [](const auto& path) {
             Style style;
             return readStyleFile(path, style) ? "" : "refused";
         },
         "refused"},
    };
    test::TempFolder folder;
    const std::filesystem::path fifo = folder.path() / "pipe.json";
    ASSERT_TRUE(test::makeFifo(fifo));
    std::filesystem::create_directories(folder.path() / "folder.json");
    for (const Reader& reader : readers) {
        for (const std::filesystem::path& path : {fifo, folder.path() / "folder.json"}) {
            std::string refusal;
            EXPECT_TRUE(test::returnsWithoutBlocking(fifo, [&] { refusal = reader.read(path); })) << reader.what;
            EXPECT_EQ(refusal.substr(0, reader.refusal.size()), reader.refusal) << reader.what << " " << path;
            EXPECT_FALSE(refusal.empty()) << reader.what << " " << path;
        }
    }
}

// The MIDI import keeps at most 64 notes a pattern, so a file of more than
// 16 MB is refused before a byte of it is read.
TEST(LimitedFile, AMidiFileOverTheLimitIsRefusedUnread) {
    test::TempFolder folder;
    const std::filesystem::path path = folder.write("huge.mid", "MThd");
    std::filesystem::resize_file(path, 40u * 1024u * 1024u);  // sparse: nothing written
    std::string bytes = "before", error;
    EXPECT_FALSE(readMidiImportFile(path, bytes, error));
    EXPECT_EQ(error, "the file is larger than 16 MB, too large to be a MIDI file");
    EXPECT_TRUE(bytes.empty());

    std::filesystem::resize_file(path, kMaxMidiFileBytes);
    EXPECT_TRUE(readMidiImportFile(path, bytes, error));
    EXPECT_EQ(bytes.size(), kMaxMidiFileBytes);
}

}  // namespace
}  // namespace lr8::files
