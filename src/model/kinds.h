#pragma once

#include <array>
#include <string>

// The kinds that travel as text, in the stored files and between the model
// and its views, named once so that a misspelt kind does not compile. The
// texts are what the files hold and never change.
namespace lr8::model {

// A slot's pattern sets, as the played and the shown set are named.
inline constexpr const char* kSetOriginal = "orig";
inline constexpr const char* kSetCaptured = "cap";
inline constexpr const char* kSetBuild = "build";

// The three sets in the order the page shows them.
inline constexpr std::array<const char*, 3> kSetWords = {kSetOriginal, kSetCaptured, kSetBuild};

inline bool isSetName(const std::string& text) {
    return text == kSetOriginal || text == kSetCaptured || text == kSetBuild;
}

// Document members spelt like a kind: the BUILD list of a sets object and a
// transform's original notes.
inline constexpr const char* kBuildListMember = "build";
inline constexpr const char* kOriginalNotesMember = "orig";

// An automation lane's mode: each value held to the next set step, or a
// straight line between set values.
inline constexpr const char* kLaneStep = "step";
inline constexpr const char* kLaneSmooth = "smooth";

// Live recording: notes join those at the step, or take their place.
inline constexpr const char* kRecOverdub = "overdub";
inline constexpr const char* kRecReplace = "replace";

// The preview player's phrase.
inline constexpr const char* kPreviewArp = "arp";
inline constexpr const char* kPreviewMelody = "melody";
inline constexpr const char* kPreviewChord = "chord";

// A piano-roll note drag: moving a note, sizing it, or drawing a new one.
inline constexpr const char* kDragMove = "move";
inline constexpr const char* kDragSize = "size";
inline constexpr const char* kDragNew = "new";

// The idea generator's parts, as its switches and role map name them.
inline constexpr const char* kRoleBass = "bass";
inline constexpr const char* kRoleChords = "chords";
inline constexpr const char* kRoleMelody = "melody";
inline constexpr const char* kRolePad = "pad";
inline constexpr const char* kRolePerc = "perc";
inline constexpr const char* kRoleDrums = "drums";

// How the page names a slot's role: the chords slot is "KEYS", every other
// role its text in capitals.
inline std::string roleCaption(const std::string& role) {
    std::string upper = role;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper == "CHORDS" ? "KEYS" : upper;
}

// How a line to the musician names a slot: by its role as the page does,
// "SLOT n" for a slot without one.
inline std::string slotCaption(int slotNumber, const std::string& role) {
    return role.empty() ? "SLOT " + std::to_string(slotNumber) : roleCaption(role);
}

// Every role word, in the order the generator panel lists the parts.
inline constexpr std::array<const char*, 6> kRoleWords = {kRoleBass, kRoleChords, kRoleMelody,
                                                          kRolePad,  kRolePerc,   kRoleDrums};

}  // namespace lr8::model
