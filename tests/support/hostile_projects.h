#pragma once

#include <cstddef>
#include <string>

#include "json/value.h"
#include "support/project_documents.h"

// Valid project texts whose bulk is one list of small values in a place a
// reader meets: what a file may bring that the program never wrote. As a tree
// of JSON values such a list costs some fifty times its text.
namespace lr8::test {

// "[x,x,...,x]" of one JSON text `x`, about `bytes` long and at least one
// item.
inline std::string repeated(const std::string& item, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + item.size() + 2);
    text += "[" + item;
    while (text.size() + item.size() + 2 <= bytes) text += "," + item;
    return text + "]";
}

// "[0,0,...,0]", `bytes` long (at least 3): the most values a text of that
// size holds.
inline std::string smallValues(std::size_t bytes) { return repeated("0", bytes); }

struct HostilePlace {
    const char* name;
    const char* path;    // dotted, as memberAt takes it
    const char* around;  // the JSON put there, "@" standing for the bulk
};

// What a project carries unread to the next save.
inline constexpr HostilePlace kUnknownMember = {"an unknown top-level member", "bulk", "@"};
inline constexpr HostilePlace kCarriedPlaces[] = {
    kUnknownMember,
    {"a member of \"extensions\"", "extensions", R"({"bulk":@})"},
    {"the \"random\" block", "music.random", R"({"bulk":@})"},
};

// What a reader reads past: inside a pattern, read one by one, and in a slot,
// read with the rest of the document.
inline constexpr HostilePlace kPatternPart = {"a member inside a pattern's part",
                                              "music.slots.0.sets.original.0.part.bulk", "@"};
inline constexpr HostilePlace kSoundMember = {
    "a member of a slot's sound", "music.slots.2.sound",
    R"({"format":"lyrane8.sound","version":1,"name":"Big","engine":"bobby","bulk":@})"};

// Note lists in slot 1's P1 of ORIGINAL: one list, or many lists of an undo
// history, each a JSON array of note objects.
inline constexpr HostilePlace kPartNotes = {"a pattern's notes", "music.slots.0.sets.original.0.part",
                                            R"({"notes":@})"};
inline constexpr HostilePlace kXfUndo = {"the undo lists of a pattern's \"xf\"", "music.slots.0.sets.original.0.xf",
                                         R"({"undo":@})"};
inline constexpr HostilePlace kChaosUndo = {"the undo lists of a pattern's \"chaos\"",
                                            "music.slots.0.sets.original.0.chaos", R"({"undo":@})"};

// A note as the writer writes it, and the least JSON that reads as a note.
inline constexpr const char* kWrittenNote = R"({"s":0,"l":1,"p":60,"v":1})";
inline constexpr const char* kEmptyNote = "{}";

// `lists` note lists of `note`s, about `bytes` in all, as the place holds
// them: one list for a pattern's notes, an undo history of lists for "xf"
// (each an entry's "notes") and "chaos".
inline std::string noteLists(const HostilePlace& place, const std::string& note, int lists, std::size_t bytes) {
    const std::string list = repeated(note, bytes / static_cast<std::size_t>(lists));
    if (std::string(place.path).ends_with("part")) return list;
    const std::string entry = std::string(place.path).ends_with("xf") ? R"({"notes":)" + list + "}" : list;
    std::string history = "[" + entry;
    for (int k = 1; k < lists; ++k) history += "," + entry;
    return history + "]";
}

// An unknown member that nests an object `depth` deep, each level holding a
// key twice ("r":0,"r":0) beside the next level, the innermost `bulk`.
inline std::string nestedRepeatedKeys(int depth, const std::string& bulk) {
    std::string text;
    for (int level = 0; level < depth; ++level) text += R"({"r":0,"r":0,"x":)";
    text += bulk;
    text.append(static_cast<std::size_t>(depth), '}');
    return text;
}

// A document's text (patterns and all, small) with `around` at the dotted
// path, its "@" replaced by `bulk`.
inline std::string documentWith(const std::string& document, const std::string& path, std::string around,
                                const std::string& bulk) {
    json::Value root = parsed(document);
    memberAt(root, path) = json::Value("\x01hostile");
    std::string text = json::stringifyJson(root, 0);
    around.replace(around.find('@'), 1, bulk);
    const std::string mark = "\"\\u0001hostile\"";
    text.replace(text.find(mark), mark.size(), around);
    return text;
}

// The fresh document's text with the place's JSON, `bulk` in it.
inline std::string projectWith(const HostilePlace& place, const std::string& bulk) {
    return documentWith(freshDocument().toText(), place.path, place.around, bulk);
}

// A project of about `bytes`, its bulk small values at the place.
inline std::string hostileProject(const HostilePlace& place, std::size_t bytes) {
    const std::size_t around = projectWith(place, "[]").size() - 2;
    return projectWith(place, smallValues(bytes > around + 3 ? bytes - around : 3));
}

}  // namespace lr8::test
