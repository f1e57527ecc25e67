#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/note.h"

namespace lr8::model {

// Families of twist recipes, in their fixed order.
enum TwistFamily { kRhythm = 0, kMelody = 1, kMotif = 2 };
inline constexpr std::array<const char*, 3> kTwistFamilyNames = {"rhythm", "melody", "motif"};

// What a twist must keep of the line.
enum TwistKeep { kKeepPitch = 0, kKeepContour = 1, kKeepRange = 2, kKeepEnds = 3 };
inline constexpr std::array<const char*, 4> kTwistKeepNames = {"pitch", "contour", "range", "ends"};

// Settings of one twist.
struct ChaosSettings {
    std::array<bool, 3> groups{};                             // families switched on, by TwistFamily
    std::array<std::string, 3> algo{"auto", "auto", "auto"};  // "auto" or a recipe id
    double amount = 50;
    std::array<bool, 4> keep{};  // by TwistKeep
    bool listen = true;
};

struct TwistVariation {
    ChaosSettings set;
    double seed = 1;
    std::string key;
};

// Report of the last twist.
struct TwistReport {
    bool same = false;
    bool hasError = false;
    bool hasNotes = false;
    bool hasDesc = false;
    std::string error;
    std::string desc;
    std::vector<Note> notes;
    double identity = 0;                                    // meaningful only with notes
    std::vector<std::pair<std::string, std::string>> used;  // family name, recipe id
};

using NoteLine = std::vector<Note>;

// The twist state of a pattern; its notes are held by value.
struct ChaosState {
    NoteLine base;                // the line before any twist
    NoteLine committed;           // the line the next twist starts from
    std::optional<NoteLine> out;  // pending twist result
    bool live = false;            // a result is in force and not committed
    ChaosSettings set;
    double seed = 1;
    std::array<std::optional<TwistVariation>, 4> vars;
    std::vector<NoteLine> undo;
    std::optional<TwistReport> res;
};

}  // namespace lr8::model
