/*
 * Collects what a twist hears into one context: the other slots' weighted notes, the kick steps
 * and a scale. The scale estimate comes last because it is given the notes gathered before it.
 */
#include "chaos/twist/twist_hearing.h"

#include "chaos/key_fit.h"

namespace lr8::chaos {

double roleWeight(const std::string& role) {
    if (role == "PAD" || role == "CHORDS") return 1.5;
    if (role == "BASS") return 1.2;
    return 1.0;
}

Context heardContext(const TwistHearing& hearing) {
    Context context;
    context.scale = hearing.keyPitchClasses;
    context.role = hearing.role;
    // Subtracting the offset puts sounding pitches into the twisted pattern's frame: with an
    // offset of 12, a 67 is entered as 55.
    for (const HeardSlot& slot : hearing.otherSlots) {
        if (slot.off) continue;
        const double weight = roleWeight(slot.role);
        const bool isBass = slot.role == "BASS";
        for (const LineNote& n : slot.notes) {
            context.others.push_back({n.start, n.length, n.pitch - hearing.noteOffset, weight, isBass});
        }
    }
    if (hearing.kickLaneUsed) {
        for (int step = 0; step < 16; ++step) {
            if (hearing.kickOn[step]) context.kickSteps.push_back(step);
        }
    }
    if (context.scale.empty()) {
        const std::vector<LineNote>& line = hearing.ownOriginal.empty() ? hearing.twisted : hearing.ownOriginal;
        const KeyFit heard = fitKeyWithContext(line, context);
        // The estimate from the line alone is kept too, so makeTwistRequest can use it when
        // listening is off.
        const KeyFit own = fitKeyWithContext(line, Context{});
        if (heard.score > 0) {
            context.scale = heard.scale;
            context.scaleEstimated = true;
        }
        if (own.score > 0) context.ownScale = own.scale;
    }
    return context;
}

}  // namespace lr8::chaos
