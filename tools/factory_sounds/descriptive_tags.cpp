/*
 * Derives the descriptive words of a sound from a table of rules. A rule holds a test on the patch
 * values and a demand on the measured brightness, and a word is earned when both are met.
 * descriptiveTags walks the table once from the top, so the order of the rules is also their
 * priority when more than seven apply.
 */
#include "tools/factory_sounds/descriptive_tags.h"

namespace lr8::tools {

namespace {

constexpr std::size_t kMostTags = 7;

bool isSimple(const Patch& p) {
    return p.detune == 0 && p.chorus == 0 && p.wobble == 0 && p.vibrato == 0 && p.pwm == 0 && p.metal == 0 &&
           p.noise == 0 && p.delayMix == 0 && p.sub == 0 && p.drive == 0 && p.resonance < 0.3 && p.envDepth < 0.3;
}

// Also used by "funky" to keep the two words apart. A patch that playedPatch made for bobby cannot
// pass, as it is polyphonic and without glide.
bool isAcid(const Patch& p) { return p.resonance >= 0.7 && p.envDepth >= 0.75 && !p.poly && p.glide > 0; }

// Where in its category's brightness order (0 darkest .. 1 brightest) a sound
// must lie to earn a word: the colour words follow what was measured, so that
// a "warm" or "soft" sound is never brighter than the middle of its category
// and a "sharp" one never duller.
enum class Colour { Any, Brightest, Darkest, Duller, Brighter };

bool hasColour(Colour colour, double brightness) {
    // Without this a negative, unmeasured brightness would count as very low and earn "dark".
    const bool measured = brightness >= 0.0;
    switch (colour) {
        case Colour::Brightest: return measured && brightness >= 0.7;
        case Colour::Darkest: return measured && brightness <= 0.3;
        // Exactly 0.5 belongs to Brighter, so Duller and Brighter exclude each other.
        case Colour::Duller: return measured && brightness < 0.5;
        case Colour::Brighter: return measured && brightness >= 0.5;
        case Colour::Any: break;
    }
    return true;
}

bool always(const Patch&) { return true; }

// The test is a plain function pointer, so a lambda in the table cannot capture anything.
struct TagRule {
    const char* tag;
    bool (*earned)(const Patch&);
    Colour colour = Colour::Any;
};

// In the order the words are written; the first seven that apply are kept.
const TagRule kRules[] = {
    {"acid", isAcid},
    {"noise", [](const Patch& p) { return p.noise >= 0.5; }},
    {"atonal", [](const Patch& p) { return p.noise >= 0.65; }},
    {"bright", always, Colour::Brightest},
    {"dark", always, Colour::Darkest},
    {"resonant", [](const Patch& p) { return p.resonance >= 0.4; }},
    {"dirty", [](const Patch& p) { return p.drive >= 0.3; }},
    {"aggressive", [](const Patch& p) { return p.drive >= 0.6 && (p.resonance >= 0.3 || p.cutoffHz >= 1500); }},
    {"deep", [](const Patch& p) { return p.sub >= 0.5 || p.octave < 0; }},
    {"detuned", [](const Patch& p) { return p.detune >= 0.3; }},
    {"hollow", [](const Patch& p) { return p.wave == Wave::Square || (p.wave == Wave::Pulse && p.pulseWidth < 0.5); }},
    {"thin", [](const Patch& p) {
         // A pulse width from 0.5 up to 0.6 is neither hollow nor, by its width, thin.
         return p.sub == 0 && (p.highpassHz > 0 || (p.wave == Wave::Pulse && p.pulseWidth >= 0.6));
     }},
    {"warm", [](const Patch& p) {
         return p.wave == Wave::Saw && p.cutoffHz > 450 && p.cutoffHz < 2400 && p.resonance < 0.3 && p.drive < 0.2;
     }, Colour::Duller},
    {"soft", [](const Patch& p) { return p.attack >= 0.03 && p.drive == 0 && p.resonance < 0.3; }, Colour::Duller},
    {"sharp", [](const Patch& p) { return p.attack <= 0.005 && p.envDepth >= 0.5 && p.filterDecay <= 0.2; },
     Colour::Brighter},
    {"fizzy", [](const Patch& p) { return p.wave != Wave::Sine && p.noise >= 0.1 && p.cutoffHz >= 2000; }},
    {"metallic", [](const Patch& p) { return p.metal >= 0.3; }},
    {"funky", [](const Patch& p) {
         return !isAcid(p) && p.envDepth >= 0.7 && p.filterDecay <= 0.15 && p.resonance >= 0.3;
     }},
    {"mellow", [](const Patch& p) {
         return (p.wave == Wave::Sine && p.metal == 0) || (p.cutoffHz <= 900 && p.attack >= 0.02 && p.resonance < 0.2);
     }, Colour::Duller},
    {"simple", isSimple},
};

}  // namespace

std::vector<std::string> descriptiveTags(const Patch& played, double brightness) {
    std::vector<std::string> tags;
    for (const TagRule& rule : kRules) {
        // Past the seventh word the remaining rules add nothing. A noise of 0.7 earns both "noise"
        // and "atonal" and so uses two places.
        if (tags.size() < kMostTags && rule.earned(played) && hasColour(rule.colour, brightness)) {
            tags.emplace_back(rule.tag);
        }
    }
    return tags;
}

}  // namespace lr8::tools
