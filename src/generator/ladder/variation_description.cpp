/*
 * Turns a role and style word into the text shown for a generated part. Two role-dependent cases
 * are settled first, then a table shared by all roles is searched, and an unlisted style is
 * returned as it came.
 */
#include "generator/ladder/variation_description.h"

#include <array>
#include <string_view>

#include "model/kinds.h"

namespace lr8::app {
namespace {

struct StyleWords {
    std::string_view style;
    std::string_view description;
};

// The array size is written out, so a new entry needs the count raised with it. "sustain" has no
// entry, which is why a bass with that style reads "sustain" while chords and pads read "held".
constexpr std::array<StyleWords, 36> kDescriptions = {{
    {"kick", "on the kick"},
    {"rootFifth", "root\u2013fifth"},
    {"octave", "octaves"},
    {"sync", "syncopated"},
    {"walk", "walking"},
    {"fit", "yours, fitted to the chords"},
    {"approach", "approach notes"},
    {"pulse", "8th pulse"},
    {"thin", "thinned"},
    {"AABA", "A A B A"},
    {"answer", "call & answer"},
    {"develop", "grows bar by bar"},
    {"sequence", "motif in sequence"},
    {"vary", "varied"},
    {"ornament", "ornamented"},
    {"simplify", "simplified"},
    {"fill", "yours + filled in"},
    {"stabs", "stabs on the groove"},
    {"offbeat", "offbeat"},
    {"arp", "arpeggio"},
    {"seed", "your rhythm, new voicing"},
    {"swell", "held + re-swell"},
    {"open", "open voicing"},
    {"hats", "busier hats"},
    {"ghost", "ghost kicks"},
    {"keep", "yours, lightly moved"},
    {"backbeat", "backbeat"},
    {"four", "four on the floor"},
    {"half", "half-time"},
    {"broken", "broken beat"},
    {"bass", "kick follows the bass"},
    {"clap", "claps"},
    {"rim", "rim ghosts"},
    {"ride", "ride"},
    {"toms", "tom fill"},
    {"crash", "crash + claps"},
}};

}  // namespace

std::string describeVariationPart(const std::string& role, const std::string& style) {
    if ((role == model::kRolePad || role == model::kRoleChords) && style == "sustain") return "held";
    // Has to come before the table, where "open" is the pad wording: drums would otherwise read
    // "open voicing".
    if (role == model::kRoleDrums && style == "open") return "open hats";
    for (const StyleWords& entry : kDescriptions) {
        if (entry.style == style) return std::string(entry.description);
    }
    return style;
}

}  // namespace lr8::app
