#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "files/notes_left_out.h"
#include "files/project/project_meta.h"
#include "json/shared_value.h"
#include "json/value.h"
#include "mix/drums/drum_records.h"
#include "model/drum_lanes.h"
#include "model/kinds.h"
#include "model/pattern.h"

namespace lr8::files {

// A whole project as a plain value: what a ".lyrane" file holds. The pattern
// lists hold shared pointers, so a plain copy shares the Pattern objects.
// Reading always starts from a default document, never from these initial
// values.
struct ProjectDocument {
    using Meta = ProjectMeta;

    struct Form {
        json::Value segments = emptyArray();  // FORM entries, checked when applied
        std::array<std::string, 16> renderSig;
        bool from16 = false;
    };

    struct Slot {
        std::string role;
        // The slot's blocks as JSON objects; null when not set.
        json::Value sound;
        json::Value voice;
        json::Value chip;
        json::Value reverb;
        double vol = 1.0;
        bool mute = false;
        bool solo = false;
        bool off = false;
        bool single = false;
        model::PatternSet original;
        model::PatternSet captured;
        model::PatternSet build;
        Form form;
        std::string playing = model::kSetOriginal;  // the set that plays: one of the set kinds
        bool recLock = false;
    };

    struct Lane {
        std::string id;  // the automated parameter
        std::string mode;
        std::string color;
        double hue = 0;
    };

    struct DrumLane {
        mix::DrumLaneMix mix;
        mix::DrumVoice voice;
        bool mute = false;
        bool solo = false;
    };

    struct Drums {
        double volume = 70;  // percent
        bool mute = false;
        bool solo = false;
        std::array<DrumLane, model::kDrumLaneCount> lanes{};  // BD .. RD
        std::map<std::string, double> echo;                   // drum echo parameter id -> value, byte order
        std::string kit = "Lyrane";
        json::Value chip;  // a drum chip object, or null for the defaults
    };

    struct Music {
        double tempo = 120;   // BPM
        double clockDiv = 6;  // ticks of 1/24 beat per step
        std::int32_t keyRoot = 0;
        std::int32_t keyScale = 0;
        bool chain = false;
        double loopFrom = 1;
        double loopTo = 16;
        double master = 100;  // percent
        std::array<Slot, 4> slots;
        Drums drums;
        std::vector<Lane> lanes;
        // Carried unchanged; a file's is kept as the text it is written as (Raw).
        json::SharedValue random;
    };

    struct Editor {
        std::int32_t activeSlot = 0;
        double editingSeq = 1;
        double selectedStep = 1;
        double selectionLo = 1;
        double selectionHi = 1;
        double generatorValence = 0;
        double generatorEnergy = 0;
        bool drumSync = false;
        std::array<std::string, 4> view = {model::kSetOriginal, model::kSetOriginal, model::kSetOriginal,
                                           model::kSetOriginal};
    };

    Meta meta;
    Music music;
    Editor editor;
    // Top-level keys not known here; a file's objects and arrays among them are
    // kept as the text they are written as (Raw values).
    json::SharedValue extensions;
    // What reading a file left out of its patterns' note lists past their
    // bound, a record a pattern (files/notes_left_out.h): the
    // session says them as it says the notes it leaves out itself. Not written.
    std::vector<PatternNotesLeftOut> notesLeftOut;

    // The compact project text (no blanks, no line breaks). A document done
    // with moves its extensions into the text's tree when nothing else shares
    // them.
    std::string toText() const&;
    std::string toText() &&;

    static json::Value emptyArray() {
        json::Value array;
        array.kind = json::Value::Array;
        return array;
    }
};

}  // namespace lr8::files
