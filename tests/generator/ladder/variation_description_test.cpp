/*
 * Checks the text a variation shows for a part: partLabel gives the name for a role, and
 * describeVariationPart turns a role and style word into a readable phrase. The first test picks
 * out words whose phrase depends on the role and the fallback for unknown words; the second walks
 * a table of styles per role.
 */
#include "generator/ladder/variation_description.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "generator/part_switches.h"

namespace lr8::app {
namespace {

TEST(DescribeVariationPart, TableAndTheTwoRoleCases) {
    struct Case {
        const char* role;
        const char* style;
        const char* expected;
    };
    // The role matters for two words here: "open" is a voicing for the pad but hats for the drums,
    // and "sustain" stays as it is for the bass but reads "held" for pad and chords. A word
    // without a phrase comes back unchanged, and an empty one stays empty.
    const Case cases[] = {
        {"pad", "open", "open voicing"},
        {"drums", "open", "open hats"},
        {"bass", "sustain", "sustain"},
        {"pad", "sustain", "held"},
        {"chords", "sustain", "held"},
        {"melody", "fill", "yours + filled in"},
        {"drums", "fill", "yours + filled in"},
        {"bass", "walk", "walking"},
        {"drums", "four", "four on the floor"},
        {"bass", "rootFifth", "root\u2013fifth"},
        {"melody", "answer", "call & answer"},
        {"perc", "crash", "crash + claps"},
        {"drums", "bass", "kick follows the bass"},
        {"melody", "unknown", "unknown"},
        {"melody", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(describeVariationPart(c.role, c.style), c.expected) << c.role << c.style;
}

// Every word each role can be given, with the line it reads as.
TEST(DescribeVariationPart, EveryWordOfEveryRole) {
    struct Role {
        const char* role;
        const char* label;
        std::vector<std::pair<const char*, const char*>> words;
    };
    // Pairs are the style word, then its phrase. The loop checks just what is listed, so a new
    // style needs a row here. Rows such as "offbeat", "ride" and "backbeat", where both sides
    // match, would also pass through the unknown-word fallback, so they can't reveal a lost entry.
    const Role roles[] = {
        {"bass", "Bass",
         {{"fit", "yours, fitted to the chords"}, {"kick", "on the kick"}, {"octave", "octaves"},
          {"approach", "approach notes"}, {"pulse", "8th pulse"}, {"thin", "thinned"},
          {"rootFifth", "root\u2013fifth"}, {"sync", "syncopated"}, {"walk", "walking"}, {"sustain", "sustain"}}},
        {"chords", "Chords",
         {{"sustain", "held"}, {"stabs", "stabs on the groove"}, {"offbeat", "offbeat"}, {"pulse", "8th pulse"},
          {"arp", "arpeggio"}, {"seed", "your rhythm, new voicing"}}},
        {"pad", "Pad",
         {{"sustain", "held"}, {"swell", "held + re-swell"}, {"arp", "arpeggio"}, {"open", "open voicing"},
          {"seed", "your rhythm, new voicing"}}},
        {"melody", "Melody",
         {{"vary", "varied"}, {"answer", "call & answer"}, {"sequence", "motif in sequence"},
          {"ornament", "ornamented"}, {"simplify", "simplified"}, {"fill", "yours + filled in"},
          {"AABA", "A A B A"}, {"develop", "grows bar by bar"}}},
        {"drums", "Drums",
         {{"hats", "busier hats"}, {"ghost", "ghost kicks"}, {"fill", "yours + filled in"}, {"open", "open hats"},
          {"keep", "yours, lightly moved"}, {"backbeat", "backbeat"}, {"four", "four on the floor"},
          {"half", "half-time"}, {"broken", "broken beat"}, {"bass", "kick follows the bass"}}},
        {"perc", "Perc",
         {{"clap", "claps"}, {"rim", "rim ghosts"}, {"ride", "ride"}, {"toms", "tom fill"},
          {"crash", "crash + claps"}}},
    };
    for (const Role& r : roles) {
        EXPECT_EQ(partLabel(r.role), r.label);
        for (const auto& [style, words] : r.words)
            EXPECT_EQ(describeVariationPart(r.role, style), words) << r.role << " " << style;
    }
    // Any other role word is labelled as the drums.
    EXPECT_EQ(partLabel("keys"), "Drums");
    // The empty role takes the same fallback, so a missing role gives a label instead of an error.
    EXPECT_EQ(partLabel(""), "Drums");
}

}  // namespace
}  // namespace lr8::app
