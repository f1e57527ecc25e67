#include "gui/project/keeping/unfinished_writes.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "files/limited_file.h"
#include "files/midi/midi_file_reader.h"
#include "files/midi/midi_import_file.h"
#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "files/sound/preset_folder_walk.h"
#include "files/style/style_file.h"
#include "json/value.h"
#include "model/storage/project_of_work.h"
#include "model/storage/stored_copy.h"
#include "model/storage/temporary_path.h"
#include "model/storage/work_count.h"

namespace lr8::gui {

namespace fs = std::filesystem;

BegunWrites::BegunWrites(fs::path folder) : note(folder.empty() ? fs::path() : folder / kNoteName) {}

namespace {

constexpr const char* kSaveKey = "save";
constexpr const char* kDigestKey = "digest";
constexpr const char* kCountKey = "count";

std::string saveLine(const NotedSave& save) {
    json::Value object = json::Value::object();
    object.set(kSaveKey, save.file);
    object.set(kDigestKey, model::digestText(save.digest));
    object.set(kCountKey, model::countText(save.count));
    return json::stringifyJson(object, 0);
}

const std::string* textMember(const json::Value& object, const char* key) {
    const json::Value* found = object.find(key);
    return found != nullptr && found->kind == json::Value::String ? &found->text : nullptr;
}

// A save's line read back: nothing unless every member is there and reads.
std::optional<NotedSave> saveFrom(const json::Value& line) {
    if (line.kind != json::Value::Object) return std::nullopt;
    const std::string* file = textMember(line, kSaveKey);
    const std::string* digest = textMember(line, kDigestKey);
    const std::string* count = textMember(line, kCountKey);
    if (file == nullptr || file->empty() || digest == nullptr || count == nullptr) return std::nullopt;
    const std::optional<std::uint64_t> digestValue = model::digestFrom(*digest);
    const std::optional<std::uint64_t> countValue = model::countFrom(*count);
    if (!digestValue || !countValue) return std::nullopt;
    return NotedSave{*file, *digestValue, *countValue};
}

}  // namespace

namespace {

// The bytes written to `file` (opened with `flags`) in one write, so that no
// other line comes between their parts; false where they were not written whole.
bool writeAtOnce(const fs::path& file, const std::string& bytes, int flags) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    ssize_t written = -1;
    if (fd >= 0) {
        do {
            written = ::write(fd, bytes.data(), bytes.size());
        } while (written < 0 && errno == EINTR);
        if (::close(fd) != 0) written = -1;
    }
    return written == static_cast<ssize_t>(bytes.size());
}

}  // namespace

bool BegunWrites::append(const std::string& line) const {
    std::error_code error;
    fs::create_directories(note.parent_path(), error);
    return writeAtOnce(note, line + "\n", O_APPEND);
}

void BegunWrites::before(const std::string& target) {
    if (note.empty()) return;
    const std::lock_guard<std::mutex> guard(mutex);
    if (!notedThisRun.insert(target).second) return;
    // Not noted: the next write of it tries again.
    if (!append(json::stringifyJson(json::Value(target), 0))) notedThisRun.erase(target);
}

void BegunWrites::beforeSave(const NotedSave& save) {
    if (note.empty()) return;
    const std::lock_guard<std::mutex> guard(mutex);
    // Its target is noted with it: a later write of the file notes only its own save.
    if (append(saveLine(save))) notedThisRun.insert(save.file);
}

BegunWrites::Noted BegunWrites::read() const {
    Noted found;
    if (note.empty()) return found;
    std::ifstream in(note, std::ios::binary);
    std::string text(kMaxNoteBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const auto addTarget = [&found](const std::string& target) {
        if (std::find(found.targets.begin(), found.targets.end(), target) == found.targets.end())
            found.targets.push_back(target);
    };
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        json::Value line;
        if (json::parseJson(text.substr(begin, end - begin), line)) {
            if (line.kind == json::Value::String && !line.text.empty()) {
                addTarget(line.text);
            } else if (std::optional<NotedSave> save = saveFrom(line)) {
                addTarget(save->file);
                found.saves.push_back(std::move(*save));
            }
        }
        begin = end + 1;
    }
    return found;
}

void BegunWrites::forgetAllBut(const std::optional<NotedSave>& kept) {
    if (note.empty()) return;
    const std::lock_guard<std::mutex> guard(mutex);
    const fs::path temporary = model::temporaryPathOf(note.string());
    std::error_code error;
    if (!kept) {
        fs::remove(note, error);
    } else if (writeAtOnce(temporary, saveLine(*kept) + "\n", O_TRUNC)) {
        fs::rename(temporary, note, error);
    }
    // Where the save could not be kept alone, the whole note stays: the next
    // start looks at its targets again rather than lose the save. What a run
    // ended while the note was written again left goes.
    fs::remove(temporary, error);
}

namespace {

enum class WrittenKind { Project, Midi, Style, Other };

WrittenKind kindOf(const fs::path& target) {
    std::string extension = target.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".lyrane") return WrittenKind::Project;
    if (extension == ".mid" || extension == ".midi") return WrittenKind::Midi;
    if (extension == ".json") return WrittenKind::Style;
    return WrittenKind::Other;
}

std::string wordsFor(WrittenKind kind) {
    switch (kind) {
        case WrittenKind::Project: return "save";
        case WrittenKind::Midi: return "MIDI export";
        case WrittenKind::Style: return "style save";
        case WrittenKind::Other: break;
    }
    return "write";
}

std::uintmax_t boundOf(WrittenKind kind) {
    switch (kind) {
        case WrittenKind::Project: return files::kMaxProjectFileBytes;
        case WrittenKind::Midi: return files::kMaxMidiFileBytes;
        case WrittenKind::Style: return files::kMaxPresetFileBytes;
        case WrittenKind::Other: break;
    }
    return 0;
}

// The file's bytes, when it reads within the bound; else why not, when asked.
std::optional<std::string> bytesOf(const fs::path& file, std::uintmax_t bound, std::string* why = nullptr) {
    std::string bytes;
    const files::FileRead read = files::readLimitedFile(file, bound, bytes);
    if (read == files::FileRead::Ok) return bytes;
    if (why != nullptr)
        *why = read == files::FileRead::TooLarge ? "it is " + model::sizeLimitText(bound) : "it could not be read";
    return std::nullopt;
}

// The big-endian number of `count` bytes at `at`.
std::uint64_t bigEndian(const std::string& bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t k = at; k < at + count; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[k]);
    return value;
}

// Whether a MIDI file's chunks, from its header on, fill it exactly and hold
// every track its header counts: the reader takes a chunk that ends early as
// far as it goes, and a file cut off, even at a track's end, would read.
bool midiChunksFill(const std::string& bytes) {
    constexpr std::size_t kChunkHeader = 8;                  // id and length
    constexpr std::size_t kTrackCountAt = kChunkHeader + 2;  // after the format
    if (bytes.size() < kTrackCountAt + 2 || bytes.compare(0, 4, "MThd") != 0) return false;
    const std::uint64_t tracksCounted = bigEndian(bytes, kTrackCountAt, 2);
    std::uint64_t tracks = 0;
    std::size_t at = 0;
    while (at + kChunkHeader <= bytes.size()) {
        const std::uint64_t length = bigEndian(bytes, at + 4, 4);
        if (length > bytes.size() - at - kChunkHeader) return false;
        tracks += bytes.compare(at, 4, "MTrk") == 0;
        at += kChunkHeader + length;
    }
    return at == bytes.size() && tracks == tracksCounted;
}

// Whether the bytes read whole as a file of that kind: a write cut off as it
// wrote leaves a project or a style that does not parse, a MIDI file whose
// chunks end early.
bool readsWhole(WrittenKind kind, const std::string& bytes, const fs::path& file) {
    switch (kind) {
        case WrittenKind::Project: {
            const files::ProjectDocument defaults;
            files::ProjectDocument document;
            return files::readProjectText(bytes, defaults, document).ok;
        }
        case WrittenKind::Midi: {
            files::MidiFile midi;
            std::string error;
            return midiChunksFill(bytes) && files::readMidiFile(bytes, midi, error);
        }
        case WrittenKind::Style: {
            files::Style style;
            return files::readStyleFile(file, style);
        }
        case WrittenKind::Other: break;
    }
    return false;
}

// A whole temporary of other work than its target, moved to a name of its
// own that keeps the extension (FILE > Open lists a project by it). A style
// goes out of the styles folder, into "Unfinished styles" beside it: in it,
// it would be listed as a second style of the same name.
std::optional<std::string> keepAside(WrittenKind kind, const fs::path& temporary, const fs::path& target,
                                     std::string& why) {
    const std::string extension = target.extension().string();
    if (kind != WrittenKind::Style)
        return model::moveUnderFreeName(
            temporary.string(), (target.parent_path() / target.stem()).string() + ".unfinished", extension, &why);
    const fs::path folder = target.parent_path().parent_path() / UnfinishedWrite::kStylesFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        why = error.message();
        return std::nullopt;
    }
    return model::moveUnderFreeName(temporary.string(), (folder / target.stem()).string(), extension, &why);
}

// Whether `bytes` are exactly what a save of `target` among `saves` wrote.
bool writtenBySave(const fs::path& target, const std::string& bytes, const std::vector<NotedSave>& saves) {
    const std::uint64_t digest = model::bytesDigest(bytes);
    return std::any_of(saves.begin(), saves.end(), [&target, digest](const NotedSave& save) {
        return save.digest == digest && save.file == target.string();
    });
}

}  // namespace

UnfinishedWrite keepUnfinishedWrite(const fs::path& target, const std::vector<NotedSave>& saves) {
    UnfinishedWrite found;
    const fs::path temporary = model::temporaryPathOf(target.string());
    const WrittenKind kind = kindOf(target);
    std::error_code error;
    if (kind == WrittenKind::Other || !fs::is_regular_file(fs::symlink_status(temporary, error))) return found;
    found.what = wordsFor(kind);
    found.temporary = temporary.string();
    const std::optional<std::string> bytes = bytesOf(temporary, boundOf(kind), &found.reason);
    // Bytes that could not be read are never removed: they stay, and are said.
    if (!bytes) {
        found.kind = UnfinishedWrite::Kind::NotKept;
        return found;
    }
    const bool targetThere = model::somethingAt(target.string());
    if (!readsWhole(kind, *bytes, temporary) || (targetThere && bytesOf(target, boundOf(kind)) == bytes)) {
        // Gone already (another program's doing) is gone all the same.
        if (fs::remove(temporary, error) || !error) {
            found.kind = UnfinishedWrite::Kind::Removed;
        } else {
            found.kind = UnfinishedWrite::Kind::NotRemoved;
            found.reason = error.message();
        }
        return found;
    }
    // The save the musician chose, cut off before its last step: finished
    // as it would have finished. Where the move fails it is kept aside, as
    // other work.
    if (targetThere && kind == WrittenKind::Project && writtenBySave(target, *bytes, saves) &&
        (fs::rename(temporary, target, error), !error)) {
        found.kind = UnfinishedWrite::Kind::SaveFinished;
        found.keptAs = target.string();
        return found;
    }
    const std::optional<std::string> kept =
        targetThere ? keepAside(kind, temporary, target, found.reason)
                    : model::moveUnderFreeName(temporary.string(), target.string(), &found.reason);
    if (!kept) {
        found.kind = UnfinishedWrite::Kind::NotKept;
        return found;
    }
    found.keptAs = *kept;
    found.kind = *kept == target.string() ? UnfinishedWrite::Kind::MovedIntoPlace : UnfinishedWrite::Kind::KeptAside;
    return found;
}

}  // namespace lr8::gui
