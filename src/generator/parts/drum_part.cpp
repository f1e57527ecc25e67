/*
 * Builds the kit or percussion grid of a variation, one bar at a time. Each bar gets its own
 * writer, which either writes a groove from the style word and the mood's energy, or copies the
 * idea's hits and then, after a closeness draw, may depart from them. Later writes override
 * earlier ones on the same step, so the order of the passes shapes the result. The random draws
 * also come in a fixed order, so moving one changes what the following ones decide.
 */
#include "generator/parts/drum_part.h"

#include <cmath>
#include <initializer_list>

namespace lr8::app {
namespace {

// State for one bar. The first four members are given by makeDrumPart; the rest are default
// initializers that read `req` and `k`, so those two must stay declared above them.
struct DrumBarWriter {
    const PartRequest& req;
    const DrumBars& ideaDrums;
    int k;
    DrumBar bar;
    double length = req.barLength(k);
    // Base velocity that the hits scale from: energy 0 gives 0.78, energy 1 gives 0.93.
    double g = 0.78 + 0.15 * req.mood.energy;
    double energy = req.mood.energy;
    bool lastBar = req.idea.barCount > 1 && k == req.idea.barCount - 1;

    // A position of a sixteen-step bar squeezed into this bar.
    double scaled(double x) const { return std::floor(length * x / 16); }
    void hit(const char* lane, double step, double velocity) { setDrumHit(bar, lane, step, velocity); }
    // Clears only the flag; the step's stored velocity stays.
    void off(const char* lane, double step) {
        const int s = static_cast<int>(step);
        if (step >= 0 && step < 16) bar.lanes[laneIndexByName(lane)].on[s] = 0;
    }
    // The idea's hits of the lanes, each kept after a draw below `keep`
    // (always with a keep of 1 or more: no draw then).
    void copyIdeaHits(const LaneIds& lanes, double keep, bool draw) {
        const DrumBar& source = ideaDrums[k];
        for (const char* lane : lanes) {
            const DrumBarLane& steps = source.lanes[laneIndexByName(lane)];
            for (int s = 0; s < 16; ++s) {
                if (!steps.on[s]) continue;
                if (draw && !(req.random() < keep)) continue;
                hit(lane, s, steps.velocity[s]);
            }
        }
    }
    // The closeness target decides: true when the bar stays as copied.
    bool staysClose() const { return req.closeness > req.random(); }

    void newKit();
    void departFromKit();
    void percussion(bool hasMaterial);
};

void DrumBarWriter::newKit() {
    const std::string& style = req.style;
    if (style == "bass") {
        for (double s : req.analysis.kicks[k]) hit("BD", s, g);
    } else {
        // These positions assume sixteen steps and go through scaled(): in a twelve-step bar 4
        // becomes 3 and 12 becomes 9. The analysis kicks above are used as they are.
        std::vector<double> kicks;
        if (style == "four") kicks = {0, 4, 8, 12};
        else if (style == "half") kicks = {0};
        else if (style == "broken") kicks = {0, 6, 10};
        else {
            kicks = {0, 8};
            if (req.random() < 0.5) kicks.push_back(10);
        }
        for (double s : kicks) hit("BD", scaled(s), g);
    }
    for (double s : style == "half" ? std::vector<double>{8} : std::vector<double>{4, 12}) {
        hit("SD", scaled(s), g * 0.95);
    }
    // Energy sets the hat grid: every step above 0.35, every fourth below -0.45, every second
    // between. Steps past 15 in a longer bar are ignored by setDrumHit.
    const double spacing = energy > 0.35 ? 1 : energy < -0.45 ? 4 : 2;
    for (double s = 0; s < length; s += spacing) hit("CH", s, std::fmod(s, 4) == 0 ? g * 0.9 : g * 0.55);
    // Must follow the closed hat loop, which would otherwise switch the closed hat back on under
    // the open one.
    if (style == "four" && energy > 0) {
        for (double s : {2.0, 6.0, 10.0, 14.0}) {
            hit("OH", scaled(s), g * 0.7);
            off("CH", scaled(s));
        }
    }
    // A rising snare run into the end of the last bar, on steps 13, 14 and 15 of a sixteen-step
    // bar.
    if (lastBar && energy > -0.2) {
        hit("SD", length - 3, 0.55);
        hit("SD", length - 2, 0.65);
        hit("SD", length - 1, 0.75);
    }
}

void DrumBarWriter::departFromKit() {
    const std::string& style = req.style;
    // Written over the copied hats, so a step that was already on takes the new velocity.
    if (style == "hats" || energy > 0.35) {
        const double spacing = energy > 0.35 ? 1 : 2;
        for (double s = 0; s < length; s += spacing) hit("CH", s, std::fmod(s, 4) == 0 ? g : g * 0.62);
    }
    // Runs after the hats above so it thins those too. Hats on multiples of 4 stay; each other one
    // that is on goes with a chance of 0.6.
    if (energy < -0.45) {
        const DrumBarLane& hats = bar.lanes[laneIndexByName("CH")];
        for (double s = 0; s < length && s < 16; ++s) {
            if (std::fmod(s, 4) != 0 && hats.on[static_cast<int>(s)] && req.random() < 0.6) off("CH", s);
        }
    }
    if (style == "ghost") {
        for (double s : {6.0, 10.0, 14.0}) {
            if (req.random() < 0.45 + 0.3 * energy) hit("BD", scaled(s), g * 0.7);
        }
    } else if (style == "open") {
        for (double s : {6.0, 14.0}) {
            if (req.random() < 0.6) {
                hit("OH", scaled(s), g * 0.8);
                off("CH", scaled(s));
            }
        }
    } else if (style == "fill" && lastBar) {
        const double velocities[] = {0.5, 0.62, 0.74, 0.86};
        for (int i = 0; i < 4; ++i) hit("SD", length - 4 + i, velocities[i]);
    }
}

void DrumBarWriter::percussion(bool hasMaterial) {
    const std::string& style = req.style;
    if (hasMaterial) copyIdeaHits(kPercLanes, req.closeness * 0.5 + 0.5, true);
    // The fallback keeps the list from being empty, which backbeats.back() below relies on.
    std::vector<double> backbeats = req.analysis.backbeats[k];
    if (backbeats.empty()) backbeats = {scaled(4), scaled(12)};
    // The draw happens only when there is material; a close bar ends here with just the copied
    // hits.
    if (hasMaterial && staysClose()) return;
    if (style == "clap" || (!hasMaterial && energy > 0.2)) {
        for (double s : backbeats) hit("HC", s, g * 0.85);
    }
    if (style == "rim" || energy > 0.5) {
        for (double s : {3.0, 7.0, 11.0, 14.0}) {
            if (req.random() < 0.3 + 0.3 * std::max(0.0, energy)) hit("RS", scaled(s), 0.45);
        }
    }
    if (style == "ride" && energy > -0.3) {
        const double spacing = energy > 0.3 ? 2 : 4;
        for (double s = 0; s < length; s += spacing) hit("RD", s, g * 0.6);
    }
    // The "crash" style puts a cymbal on each even bar whatever the energy; other styles get one
    // only in bar 0, above energy 0.2.
    if (style == "crash") {
        if (k % 2 == 0) hit("CY", 0, g);
        hit("HC", backbeats.back(), g * 0.8);
    } else if (k == 0 && energy > 0.2) {
        hit("CY", 0, g);
    }
    // A run down from high to low toms over the last six steps, velocity rising from 0.6 to 0.9.
    if ((style == "toms" || energy > 0.4) && lastBar) {
        const char* lanes[] = {"HT", "HT", "MT", "MT", "LT", "LT"};
        for (int i = 0; i < 6; ++i) {
            const double position = length - 6 + i;
            if (position < 0) break;
            hit(lanes[i], position, 0.6 + 0.06 * i);
        }
    }
}

}  // namespace

DrumBars makeDrumPart(const PartRequest& req, const DrumBars& ideaDrums, bool kit, bool hasMaterial) {
    DrumBars bars;
    for (int k = 0; k < req.idea.barCount; ++k) {
        DrumBarWriter writer{req, ideaDrums, k, DrumBar{}};
        if (!kit) {
            writer.percussion(hasMaterial);
        } else if (!hasMaterial) {
            writer.newKit();
        } else {
            // Kick and snare are copied whole without a draw, while hats are thinned: closeness
            // 0.6 keeps each with a chance of 0.82.
            writer.copyIdeaHits({"BD", "SD"}, 1, false);
            writer.copyIdeaHits({"CH", "OH"}, req.closeness * 0.45 + 0.55, true);
            if (!writer.staysClose()) writer.departFromKit();
        }
        bars.push_back(writer.bar);
    }
    return bars;
}

}  // namespace lr8::app
