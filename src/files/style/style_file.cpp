/*
 * Turns a Style into JSON text and back, and derives the path of the file that holds it. Reading
 * fills a local Style and hands it over only at the end, after the format and slots checks; beyond
 * those, a member of the wrong kind counts as missing. Writing leaves out unset values, which the
 * reader turns back into the same unset state. The slot and chip lists keep an entry for each
 * slot, so an index means the same slot on both sides.
 */
#include "files/style/style_file.h"

#include <algorithm>
#include <system_error>

#include "files/drum_chip_json.h"
#include "files/limited_file.h"
#include "files/slot_settings_json.h"
#include "files/sound/preset_folder_walk.h"
#include "files/sound/sound_preset.h"
#include "model/storage/durable_file.h"

namespace lr8::files {

namespace {

constexpr const char* kStyleFormat = "lyrane8-style";
constexpr std::size_t kLongestFileName = 128;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Without the characters file systems refuse, and at most 128 bytes (never
// cutting a UTF-8 sequence).
std::string legalFileName(const std::string& name) {
    std::string legal;
    for (char c : name) {
        if (std::string_view("\"#@,;:<>*^|?\\/").find(c) == std::string_view::npos) legal += c;
    }
    if (legal.size() > kLongestFileName) {
        // legal[cut] is the first byte to be dropped. While it is a UTF-8 continuation byte the
        // cut moves back to the lead byte, so the whole character goes: one at bytes 127 to 129
        // moves the cut from 128 to 127.
        std::size_t cut = kLongestFileName;
        while (cut > 0 && (static_cast<unsigned char>(legal[cut]) & 0xC0) == 0x80) --cut;
        legal.resize(cut);
    }
    return legal;
}

const json::Value* memberOfKind(const json::Value& object, const char* key, std::int32_t kind) {
    const json::Value* member = object.find(key);
    return member != nullptr && member->kind == kind ? member : nullptr;
}

std::string textMember(const json::Value& object, const char* key) {
    const json::Value* member = memberOfKind(object, key, json::Value::String);
    return member != nullptr ? member->text : std::string();
}

// A boolean true counts as 1 BPM. Nothing is range-checked here, since 0 or less already means no
// tempo.
double tempoMember(const json::Value& object) {
    const json::Value* bpm = object.find("bpm");
    if (bpm == nullptr) return 0.0;
    if (bpm->kind == json::Value::Number) return bpm->number;
    if (bpm->kind == json::Value::Bool) return bpm->boolean ? 1.0 : 0.0;
    return 0.0;
}

// Expects bare "\n" line ends, because each one gets a "\r" whatever stands before it. The
// reserved sixteenth is only an estimate of the line count.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

std::string trimStyleName(const std::string& name) {
    std::size_t from = 0, to = name.size();
    while (from < to && isBlank(name[from])) ++from;
    while (to > from && isBlank(name[to - 1])) --to;
    // For a name of blanks alone both ends meet at the string's size, which gives an empty string.
    return name.substr(from, to - from);
}

std::filesystem::path styleFile(const std::filesystem::path& folder, const std::string& name) {
    // " Dub: 1 " becomes "Dub 1.json". Names that differ only in outer blanks or removed
    // characters share one file, so "a:b" and "ab" do too. The extension comes on top of the 128
    // bytes.
    return folder / (legalFileName(trimStyleName(name)) + ".json");
}

bool readStyleFile(const std::filesystem::path& file, Style& style) {
    // A style holds four sounds: it gets no more room than a sound preset.
    std::string text;
    if (readLimitedFile(file, kMaxPresetFileBytes, text) != FileRead::Ok) return false;
    json::Value doc;
    if (!json::parseJson(text, doc) || doc.kind != json::Value::Object) return false;
    if (textMember(doc, "format") != kStyleFormat) return false;
    const json::Value* slots = memberOfKind(doc, "slots", json::Value::Array);
    // An empty list passes; it gives a style without sounds.
    if (slots == nullptr) return false;

    Style read;
    read.name = textMember(doc, "name");
    if (read.name.empty()) read.name = file.stem().string();
    read.tempo = tempoMember(doc);
    read.kit = textMember(doc, "kit");
    read.beatStyle = textMember(doc, "beatStyle");
    read.beatName = textMember(doc, "beatName");
    // The position in the list is the slot. A short list leaves the remaining slots without a
    // sound, and entries past the fourth are ignored.
    for (std::size_t i = 0; i < kStyleSlots && i < slots->items.size(); ++i) {
        if (slots->items[i].kind == json::Value::Object) {
            // A sound that cannot be read costs only its own slot, not the whole style.
            read.hasSound[i] = readSoundValue(slots->items[i], read.sounds[i]);
        }
    }
    if (const json::Value* chips = memberOfKind(doc, "chip", json::Value::Array)) {
        for (std::size_t i = 0; i < kStyleSlots && i < chips->items.size(); ++i) {
            // An entry that is no object leaves the optional empty, which keeps "no CHIP settings"
            // apart from settings that were read.
            if (chips->items[i].kind == json::Value::Object) read.chip[i] = readChipSettings(&chips->items[i]);
        }
    }
    if (const json::Value* drumChip = memberOfKind(doc, "drumChip", json::Value::Object)) {
        read.drumChip = drumChipFromJson(*drumChip);
    }
    style = std::move(read);
    return true;
}

std::string styleFileText(const Style& style) {
    json::Value doc = json::Value::object();
    doc.set("format", kStyleFormat);
    doc.set("version", 1.0);
    doc.set("name", style.name);
    if (style.tempo > 0.0) doc.set("bpm", json::jsonNumber(style.tempo));
    if (!style.kit.empty()) doc.set("kit", style.kit);
    // The name is written only together with its style, so a beatName without a beatStyle is not
    // saved.
    if (!style.beatStyle.empty()) {
        doc.set("beatStyle", style.beatStyle);
        doc.set("beatName", style.beatName);
    }
    json::Value slots;
    slots.kind = json::Value::Array;
    for (int i = 0; i < kStyleSlots; ++i) {
        json::Value sound = style.hasSound[i] ? soundToJson(style.sounds[i]) : json::Value();
        // A slot without a sound still pushes a value that is no object, so the sounds after it
        // keep their index; the reader skips such entries.
        slots.push(sound.kind == json::Value::Object ? std::move(sound) : json::Value());
    }
    doc.set("slots", std::move(slots));
    // Without settings in any slot the whole list is left out; otherwise it has one entry for each
    // slot, empty ones included.
    if (std::any_of(style.chip.begin(), style.chip.end(), [](const auto& c) { return c.has_value(); })) {
        json::Value chips;
        chips.kind = json::Value::Array;
        for (const auto& chip : style.chip) chips.push(chip ? chipSettingsToJson(*chip) : json::Value());
        doc.set("chip", std::move(chips));
    }
    if (style.drumChip) doc.set("drumChip", drumChipToJson(*style.drumChip));
    return withCrLf(json::stringifyJson(doc, 1));
}

bool writeStyleFile(const Style& style, const std::filesystem::path& file, std::chrono::milliseconds wait,
                    std::string* why) {
    std::error_code ec;
    // A folder that already exists is no error here. A bare file name has no parent path, so
    // nothing is created for it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        if (why != nullptr) *why = ec.message();
        return false;
    }
    return model::replaceFileWithText(file.string(), styleFileText(style), why, wait);
}

}  // namespace lr8::files
