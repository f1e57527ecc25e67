/*
 * Passes the path on to the file reader with the MIDI size limit and its message.
 */
#include "files/midi/midi_import_file.h"

#include "files/limited_file.h"

namespace lr8::files {

bool readMidiImportFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
    return readFileText(path, kMaxMidiFileBytes, kMidiFileTooLarge, bytes, error);
}

}  // namespace lr8::files
