// The authored beat library: order, names, format, lane usage, and that each
// beat whose name states a figure plays that figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/drum_lanes.h"
#include "session/drums/builtin_library.h"

namespace lr8::app {
namespace {

// One style as the library must hold it. Both tempo limits are inclusive, so Dubstep with 140 and
// 140 admits a single tempo, and the names stand in the order the beats must follow.
struct Style {
    const char* name;
    int lo, hi;  // tempo range of the style
    std::vector<const char*> beats;
};

// The library's order: styles in this order, their beats in this order.
const std::vector<Style>& styles() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The 22 lists add up to 136 names, the total the order test expects; adding a beat to
    // the library means adding its name at the same place here and raising that total.
    static const std::vector<Style> s = {
        {"Boom bap", 85, 95, {"Classic", "Lazy Kick", "Dusty Ghosts", "Head Nod", "Kick Shuffle", "Rim Bap",
                              "Double Kick", "Late Snare"}},
        {"Trap", 130, 150, {"Basic", "Bounce", "Roll Up", "Sparse", "Stutter Kick", "Triplet Hats", "Drill",
                            "Drill Slide"}},
        {"Lo-fi", 70, 85, {"Chill", "Rim Nod", "Sleepy", "Swingy Ghosts"}},
        {"House", 120, 126, {"Four On The Floor", "Deep", "Garage Shuffle", "Jackin", "Tribal", "Disco",
                             "Skippy", "Bass Break"}},
        {"Techno", 125, 135, {"Drive", "Rolling", "Minimal Tick", "Industrial", "Broken", "Acid Groove",
                              "Hypnotic", "Off-Kick"}},
        {"Drum & Bass", 170, 175, {"Two-Step", "Amen Style", "Roller", "Halftime", "Liquid", "Jungle Chop",
                                   "Stepper"}},
        {"Dubstep", 140, 140, {"Half-Time", "Wonky", "Tom Rider"}},
        {"UK garage", 130, 134, {"2-Step", "Skippy Step", "Speed Garage", "Shuffled Rim"}},
        {"Breakbeat", 95, 135, {"Funk Break", "Big Beat", "Chopped", "Nu Skool"}},
        {"Electro", 110, 130, {"Planet Box", "Miami", "Robot Funk", "Clap Run"}},
        {"Funk", 95, 110, {"Tight", "Syncopated", "Ghost Party", "New Jack"}},
        {"Rock & pop", 85, 145, {"Straight", "Four Snare", "Driving", "Motown", "Half Feel"}},
        // Moombahton lives a little above the dembow's home tempo.
        {"Reggaeton", 90, 110, {"Dembow", "Perreo", "Moombah"}},
        {"Afro", 100, 125, {"Afrobeats", "Amapiano", "Afro House", "Highlife"}},
        {"Dancehall", 90, 100, {"One Drop", "Riddim", "Steppers"}},
        {"Latin", 95, 140, {"Bossa", "Samba", "Son Clave"}},
        {"Synthwave", 100, 120, {"Gated", "Drive", "Tom Run"}},
        {"Fills · Toms", 60, 180, {"Tom Cascade", "Toms Down", "Toms Up", "Last Beat Toms", "Floor Rumble",
                                    "Tom Syncopation", "Tom Triplets", "Kick And Floor", "Hi Tom Stutter",
                                    "Round The Kit"}},
        {"Fills · Snare", 60, 180, {"Snare Build", "Roll 8ths", "Roll 16ths", "Half Bar Roll", "Ghost Flurry",
                                     "Flams", "Syncopated Snare", "Snare And Clap", "Rim Run",
                                     "Last Beat Snare"}},
        {"Fills · Builds", 60, 180, {"Kick Build", "Clap Stack", "Snare 4-8-16", "Kick Roll", "Hat Build",
                                      "Double Time", "Crash In", "Clap Riser", "Tension Gap", "Tom Riser"}},
        {"Fills · Breaks & stops", 60, 180, {"Break Down", "Stop Hit", "Silent Beat 4", "Stab And Stop",
                                              "Kick Only", "Cymbal Choke", "Pickup", "Pushed Crash",
                                              "Half Stop", "Hits On 4"}},
        {"Fills · Genre", 60, 180, {"Trap Roll", "DnB Snare Chop", "Jungle Edit", "House Clap", "Techno Toms",
                                     "Hip-hop Chop", "Afro Tom Talk", "Dembow Roll", "Garage Skip",
                                     "Funk Stop", "Samba Surdo", "Synthwave Toms", "Dubstep Drop"}},
    };
    return s;
}

const json::Value& beats() { return builtinDrumBeats(); }

// An id that is not in the list gives the list's length, not -1. The lane test rejects that value
// with its upper bound.
int laneIndex(const std::string& id) {
    const auto& ids = model::kDrumLaneIds;
    return static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

// The text of a lane, or 16 rests when the beat does not use it.
std::string lane(const json::Value& beat, const char* id) {
    // The beat must have a lanes object, as that pointer is not checked; only the lane itself may
    // be absent.
    const json::Value* text = beat.find("lanes")->find(id);
    return text ? text->text : std::string(16, '.');
}

// Steps (0-based) where the lane plays at the given strength or louder:
// "o" counts every hit, "x" normal and accented hits, "X" accents only.
std::set<int> hits(const json::Value& beat, const char* id, char atLeast = 'o') {
    // A character's place in this string is its strength: o is 0, x is 1, X is 2. For the bass
    // drum text "X......x..X....." the default gives steps 0, 7 and 10, and asking for 'X' gives 0
    // and 10.
    const std::string order = "oxX";
    std::set<int> out;
    const std::string text = lane(beat, id);
    // Reads 16 characters whatever the text's length, so it relies on the length that the lane
    // format test checks.
    for (int s = 0; s < 16; ++s) {
        // A rest is not in the order string and gives npos. That has to be ruled out first: npos
        // is the largest size_t and would pass the comparison with any strength.
        const auto level = order.find(text[s]);
        if (level != std::string::npos && level >= order.find(atLeast)) out.insert(s);
    }
    return out;
}

// The union over all lanes: a step played by several lanes counts once, so this tells when
// anything sounds, not how much.
std::set<int> allHits(const json::Value& beat) {
    std::set<int> out;
    for (const char* id : model::kDrumLaneIds) out.merge(hits(beat, id));
    return out;
}

// Looks up by style and name together, since a name alone is not unique: "Drive" is both a Techno
// and a Synthwave beat. A miss records a failure but still returns, so the caller must test the
// kind before using the value.
const json::Value& beatNamed(const char* style, const char* name) {
    for (const json::Value& b : beats().items) {
        if (b.find("style")->text == style && b.find("name")->text == name) return b;
    }
    ADD_FAILURE() << "no beat " << style << " / " << name;
    // Static because the function returns a reference, which has to outlive the call.
    static const json::Value none;
    return none;
}

TEST(DrumBeats, StylesAndNamesInLibraryOrder) {
    // Counts on across the styles, so each name is checked at its position in the whole library
    // and not just within its style.
    std::size_t i = 0;
    for (const Style& style : styles()) {
        for (const char* name : style.beats) {
            // Stops before the index passes the end when the library is shorter than the table.
            ASSERT_LT(i, beats().items.size());
            const json::Value& b = beats().items[i++];
            // Guards the fixed indexes 0 to 3 below, and rejects a beat that carries any further
            // member.
            ASSERT_EQ(b.members.size(), 4u);
            EXPECT_EQ(b.members[0].key, "style");
            EXPECT_EQ(b.members[1].key, "name");
            EXPECT_EQ(b.members[2].key, "bpm");
            EXPECT_EQ(b.members[3].key, "lanes");
            EXPECT_EQ(b.members[0].value.text, style.name);
            EXPECT_EQ(b.members[1].value.text, name);
            const double bpm = b.members[2].value.number;
            EXPECT_TRUE(bpm >= style.lo && bpm <= style.hi) << name << " at " << bpm;
        }
    }
    // The loop alone would not notice extra beats after the last name in the table; this total
    // together with the library's size rules them out.
    EXPECT_EQ(i, 136u);
    EXPECT_EQ(beats().items.size(), 136u);
}

TEST(DrumBeats, FirstBeatIsTheClassicBoomBap) {
    const json::Value& b = beats().items[0];
    EXPECT_EQ(b.find("bpm")->number, 90);
    const json::Value& lanes = *b.find("lanes");
    ASSERT_EQ(lanes.members.size(), 3u);
    EXPECT_EQ(lane(b, "BD"), "X......x..X.....");
    // Four characters make a beat, so the accents at steps 4 and 12 fall on beats 2 and 4, while
    // the hats on every even step are eighth notes.
    EXPECT_EQ(lane(b, "SD"), "....X.......X...");
    EXPECT_EQ(lane(b, "CH"), "x.x.x.x.x.x.x.x.");
}

TEST(DrumBeats, LanesAreSixteenStepsInLaneOrderWithAnAccent) {
    for (const json::Value& b : beats().items) {
        const std::string name = b.find("name")->text;
        const json::Value* lanes = b.find("lanes");
        ASSERT_TRUE(lanes && lanes->kind == json::Value::Object) << name;
        // Starts below lane 0 so that the first lane passes. Since each index must be greater than
        // the one before, a lane listed twice fails as well as one out of order.
        int previous = -1;
        bool accent = false;
        for (const json::Member& m : lanes->members) {
            const int l = laneIndex(m.key);
            EXPECT_LT(l, model::kDrumLaneCount) << name << " " << m.key;
            EXPECT_GT(l, previous) << name << " " << m.key;
            previous = l;
            EXPECT_EQ(m.value.kind, json::Value::String);
            EXPECT_EQ(m.value.text.size(), 16u) << name << " " << m.key;
            EXPECT_EQ(m.value.text.find_first_not_of("Xxo."), std::string::npos) << name << " " << m.key;
            // A lane of nothing but rests must be left out of the beat; lane() supplies the rests
            // for it.
            EXPECT_NE(m.value.text.find_first_not_of("."), std::string::npos) << name << " " << m.key << " is empty";
            // Gathered over all lanes, so one accent anywhere in the beat is enough.
            accent = accent || m.value.text.find('X') != std::string::npos;
        }
        EXPECT_TRUE(accent) << name << " has no accented hit";
    }
}

TEST(DrumBeats, LaneUsageCountsAndNoTwoBeatsAlike) {
    // Number of beats that use each lane. The bass drum's 136 equals the number of beats, so every
    // beat has that lane; this is also what makes the single lane of "Kick Only" the kick. A
    // change to a beat that adds or drops a lane must be matched here.
    const std::map<std::string, int> expected = {{"BD", 136}, {"SD", 94}, {"CH", 87}, {"RS", 27},
                                                 {"OH", 24},  {"HC", 22}, {"LT", 20}, {"MT", 15},
                                                 {"HT", 14},  {"CY", 11}, {"RD", 5}};
    std::map<std::string, int> used;
    std::map<std::string, std::string> seen;  // lanes as text -> beat name
    for (const json::Value& b : beats().items) {
        // Holds lane ids and steps but neither name nor tempo, so two beats that differ only in
        // tempo count as copies. The lanes come in a fixed order, so equal patterns give equal
        // keys.
        std::string key;
        for (const json::Member& m : b.find("lanes")->members) {
            ++used[m.key];
            key += m.key + ":" + m.value.text + " ";
        }
        const std::string name = b.find("style")->text + " / " + b.find("name")->text;
        // When the key is already there, emplace changes nothing and returns the earlier entry,
        // which lets the message name both beats.
        const auto [it, fresh] = seen.emplace(key, name);
        EXPECT_TRUE(fresh) << name << " copies " << it->second;
    }
    // Comparing whole maps also catches an id that is not expected and a lane that no beat uses.
    EXPECT_EQ(used, expected);
}

// Beats whose names promise a figure, and the figure each must play.
TEST(DrumBeats, NamedFiguresArePlayed) {
    using Check = std::function<bool(const json::Value&)>;
    const std::set<int> beatsOneToFour = {0, 4, 8, 12};
    // One figure played in both halves of the bar: 3 and 6, then the same 8 steps later at 11 and
    // 14.
    const std::set<int> dembowSnare = {3, 6, 11, 14};
    // True when the last step of a comes before the first step of b, so a shared step fails. Empty
    // sets are refused first, because an empty set has no first or last element to read.
    auto before = [](const std::set<int>& a, const std::set<int>& b) {
        return !a.empty() && !b.empty() && *a.rbegin() < *b.begin();
    };
    // More than half of the hits must lie in steps 8 to 15. For 0, 4, 8, 10, 12, 13, 14, 15 that
    // is 6 late against 2 early. An even split fails, and so does an empty set.
    auto denserLate = [](const std::set<int>& s) {
        const auto late = std::count_if(s.begin(), s.end(), [](int x) { return x >= 8; });
        return late > static_cast<long>(s.size()) - late;
    };
    struct Case {
        const char* style;
        const char* name;
        Check check;
    };
    // Some checks capture the sets and helpers above by reference, which holds because they are
    // run within this same test.
    const Case cases[] = {
        {"House", "Four On The Floor", [&](const auto& b) { return hits(b, "BD") == beatsOneToFour; }},
        {"Dubstep", "Half-Time", [](const auto& b) { return hits(b, "SD") == std::set<int>{8}; }},
        {"Drum & Bass", "Halftime", [](const auto& b) { return hits(b, "SD") == std::set<int>{8}; }},
        {"Rock & pop", "Half Feel", [](const auto& b) { return hits(b, "SD") == std::set<int>{8}; }},
        {"Trap", "Triplet Hats",
         [](const auto& b) { return hits(b, "CH", 'X') == std::set<int>{0, 3, 6, 9, 12, 15}; }},
        {"Fills · Snare", "Snare Build",
         [&](const auto& b) {
             // Denser in the second half, and never softer than the hit before.
             const std::string sd = lane(b, "SD");
             // The same strength ranking as in hits(): o is 0, x is 1, X is 2. With last starting
             // at 0 the first hit always passes; "o.x.X" would be accepted, while "x.o" fails at
             // the o, as 0 is less than 1.
             const std::string order = "oxX";
             std::size_t last = 0;
             for (char c : sd) {
                 if (c == '.') continue;
                 if (order.find(c) < last) return false;
                 last = order.find(c);
             }
             return denserLate(hits(b, "SD"));
         }},
        {"Fills · Breaks & stops", "Stop Hit", [](const auto& b) { return allHits(b) == std::set<int>{0}; }},
        {"Fills · Toms", "Tom Cascade",
         [&](const auto& b) { return before(hits(b, "HT"), hits(b, "MT")) && before(hits(b, "MT"), hits(b, "LT")); }},
        {"Fills · Toms", "Toms Down",
         [&](const auto& b) { return before(hits(b, "HT"), hits(b, "MT")) && before(hits(b, "MT"), hits(b, "LT")); }},
        {"Fills · Toms", "Toms Up",
         [&](const auto& b) { return before(hits(b, "LT"), hits(b, "MT")) && before(hits(b, "MT"), hits(b, "HT")); }},
        {"Fills · Builds", "Tom Riser",
         [&](const auto& b) { return before(hits(b, "LT"), hits(b, "MT")) && before(hits(b, "MT"), hits(b, "HT")); }},
        {"Latin", "Son Clave", [](const auto& b) { return hits(b, "RS") == std::set<int>{0, 3, 6, 10, 12}; }},
        {"Fills · Breaks & stops", "Silent Beat 4", [](const auto& b) { return *allHits(b).rbegin() < 12; }},
        {"Fills · Breaks & stops", "Half Stop", [](const auto& b) { return *allHits(b).rbegin() == 8; }},
        {"Fills · Toms", "Last Beat Toms",
         [](const auto& b) {
             // The three toms are pooled, so together they must fill steps 12 to 15 and stay
             // silent before that; which tom plays which step is left open.
             std::set<int> toms = hits(b, "LT");
             toms.merge(hits(b, "MT"));
             toms.merge(hits(b, "HT"));
             return toms == std::set<int>{12, 13, 14, 15};
         }},
        {"Fills · Snare", "Last Beat Snare",
         [](const auto& b) {
             // Looser than the tom version: earlier snare hits are allowed as long as the last
             // four steps are all there. std::includes needs sorted ranges, which a set provides.
             const std::set<int> sd = hits(b, "SD"), lastBeat = {12, 13, 14, 15};
             return std::includes(sd.begin(), sd.end(), lastBeat.begin(), lastBeat.end());
         }},
        {"Fills · Snare", "Roll 16ths", [](const auto& b) { return hits(b, "SD").size() == 16; }},
        {"Fills · Snare", "Roll 8ths",
         [](const auto& b) { return hits(b, "SD") == std::set<int>{0, 2, 4, 6, 8, 10, 12, 14}; }},
        {"Fills · Builds", "Snare 4-8-16",
         [](const auto& b) { return hits(b, "SD") == std::set<int>{0, 4, 8, 10, 12, 13, 14, 15}; }},
        {"Fills · Builds", "Double Time", [](const auto& b) { return hits(b, "SD") == std::set<int>{2, 6, 10, 14}; }},
        {"Fills · Builds", "Kick Build", [&](const auto& b) { return denserLate(hits(b, "BD")); }},
        {"Fills · Snare", "Rim Run", [&](const auto& b) { return denserLate(hits(b, "RS")); }},
        {"Fills · Breaks & stops", "Kick Only", [](const auto& b) { return b.find("lanes")->members.size() == 1; }},
        {"Fills · Toms", "Kick And Floor",
         [](const auto& b) {
             // Starts with the kick's steps and adds those of LT one by one; insert reports false
             // for a step already taken.
             std::set<int> both = hits(b, "BD");
             for (int s : hits(b, "LT")) {
                 if (!both.insert(s).second) return false;  // never on one step together
             }
             // With no step shared, 16 entries mean that each step has exactly one of the two
             // drums.
             return both.size() == 16;
         }},
        {"Fills · Toms", "Tom Triplets",
         [](const auto& b) {
             const char* cycle[] = {"HT", "MT", "LT"};
             // Step s must have the drum at s % 3: 0 is HT, 1 is MT, 2 is LT, 3 is HT again. Five
             // rounds of three end at step 14, so step 15 is not checked, and further hits on
             // these lanes are allowed.
             for (int s = 0; s < 15; ++s) {
                 if (!hits(b, cycle[s % 3]).count(s)) return false;
             }
             return true;
         }},
        {"Dancehall", "One Drop",
         [](const auto& b) { return hits(b, "BD") == std::set<int>{8} && hits(b, "RS").count(8); }},
        {"Reggaeton", "Dembow",
         [&](const auto& b) { return hits(b, "BD") == beatsOneToFour && hits(b, "SD") == dembowSnare; }},
        {"Reggaeton", "Moombah",
         [&](const auto& b) { return hits(b, "BD") == beatsOneToFour && hits(b, "SD") == dembowSnare; }},
        {"Reggaeton", "Perreo",
         [&](const auto& b) { return hits(b, "BD") == beatsOneToFour && hits(b, "HC") == dembowSnare; }},
        {"Fills · Breaks & stops", "Pushed Crash", [](const auto& b) { return hits(b, "CY") == std::set<int>{15}; }},
        {"Fills · Builds", "Crash In", [](const auto& b) { return hits(b, "CY", 'X').count(0) == 1; }},
        {"Fills · Breaks & stops", "Hits On 4",
         [&](const auto& b) {
             // Each lane has to play exactly the four beats, so one extra or missing hit in any
             // lane fails.
             for (const json::Member& m : b.find("lanes")->members) {
                 if (hits(b, m.key.c_str()) != beatsOneToFour) return false;
             }
             return b.find("lanes")->members.size() >= 3;
         }},
        {"Techno", "Off-Kick", [](const auto& b) { return hits(b, "BD") == std::set<int>{2, 6, 10, 14}; }},
        {"Fills · Breaks & stops", "Pickup", [](const auto& b) { return *hits(b, "SD").begin() >= 8; }},
        {"Boom bap", "Late Snare", [](const auto& b) { return hits(b, "SD") == std::set<int>{5, 13}; }},
        {"Boom bap", "Rim Bap", [](const auto& b) { return !b.find("lanes")->find("SD") && hits(b, "RS").count(4); }},
        {"Rock & pop", "Four Snare", [&](const auto& b) { return hits(b, "SD") == beatsOneToFour; }},
    };
    for (const Case& c : cases) {
        const json::Value& b = beatNamed(c.style, c.name);
        // A beat that was not found has already been reported. Its Null value has no lanes, and
        // the checks dereference that member without testing it.
        if (b.kind != json::Value::Object) continue;
        EXPECT_TRUE(c.check(b)) << c.style << " / " << c.name;
    }
    // Trap snares fall on 3, the half-time feel of the style.
    for (const json::Value& b : beats().items) {
        if (b.find("style")->text == "Trap") {
            // Counted from 0, step 8 is the start of beat 3. Only accents are looked at, so softer
            // snare hits may come earlier. Each Trap beat needs at least one accented snare, since
            // the first element of the set is read directly.
            EXPECT_EQ(*hits(b, "SD", 'X').begin(), 8) << b.find("name")->text;
        }
    }
}

}  // namespace
}  // namespace lr8::app
