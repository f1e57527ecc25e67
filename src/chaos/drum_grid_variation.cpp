/*
 * Develops sixteen-step drum grids in two stages, each working on a copy of the grid it is given.
 * drumGridVariation toggles single hits lane by lane at rates from a table; drumGridShape then
 * adds, removes and rescales hits by energy and groove and lays fill and crash on top. A choice is
 * made by comparing hash4 with a threshold, and each kind of choice passes its own last constant,
 * so the draws stay apart. Changing a constant or an argument changes the drums that a seed gives.
 */
#include "chaos/drum_grid_variation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/hash4.h"

namespace lr8::chaos {

namespace {

// add and remove are base rates that drumGridVariation scales by the amount; skipOdd keeps odd
// steps out of the walk. At amount 50 a CH hit goes at 0.5 * 0.1 * 1.4 = 0.07 and an empty CH step
// fills at 0.5 * 0.05 * 2.2 = 0.055, before the source is taken into account.
struct VariationRow {
    int lane;
    bool skipOdd;
    double add;
    double remove;
};

// CY is not in the walk: crashes come from the shaping only.
constexpr std::array<VariationRow, 10> kVariationRows = {{
    {CH, false, 0.05, 0.1},
    {OH, true, 0.025, 0.25},
    {RD, false, 0.02, 0.15},
    {LT, false, 0.02, 0.3},
    {MT, false, 0.02, 0.3},
    {HT, false, 0.02, 0.3},
    {RS, false, 0.03, 0.25},
    {HC, false, 0.02, 0.3},
    {BD, false, 0.07, 0.25},
    {SD, false, 0.035, 0.35},
}};

bool hasHit(const DrumGrid& grid, int lane, int step) {
    const model::DrumLaneSteps& l = grid[static_cast<std::size_t>(lane)];
    return l.used && l.on[static_cast<std::size_t>(step)];
}

// Only the flag goes: used and the old velocity stay, so a lane can be in use with no hits.
void removeHit(DrumGrid& grid, int lane, int step) { grid[static_cast<std::size_t>(lane)].on[step] = false; }

double& velocityAt(DrumGrid& grid, int lane, int step) {
    return grid[static_cast<std::size_t>(lane)].velocity[static_cast<std::size_t>(step)];
}

double addedVelocity(int lane, int step) {
    if (lane == CH || lane == OH || lane == RD) return step % 4 == 0 ? 0.8 : (step % 2 == 1 ? 0.5 : 0.65);
    if (lane == BD) return 0.85;
    if (lane == SD) return 0.75;
    return 0.6;
}

// min(x, 1) first, a NaN becoming 1, then max(·, -1).
double limitUnit(double x) {
    const double upper = std::isnan(x) ? 1 : std::min(x, 1.0);
    return std::max(upper, -1.0);
}

double roundHalfAway(double x) { return std::round(x); }

// Steps ordered by a hash of each, then by step.
std::vector<int> hashOrder(std::vector<int> steps, double seed, double b, double c) {
    std::stable_sort(steps.begin(), steps.end(), [&](int x, int y) {
        const double hx = model::hash4(seed, x, b, c);
        const double hy = model::hash4(seed, y, b, c);
        return hx != hy ? hx < hy : x < y;
    });
    return steps;
}

void shapeEnergyUp(DrumGrid& out, double e, double seed) {
    if (drumLaneHits(out, CH) < 3) return;
    const auto h = [seed](double a, double b, double c) { return model::hash4(seed, a, b, c); };
    // The threshold is 0 up to energy 0.1 and rises to 0.8 at 1; energy 0.55 gives 0.5 * 0.8 =
    // 0.4.
    const double fillHats = std::max(0.0, std::min((e - 0.1) / 0.9, 1.0)) * 0.8;
    for (int i = 1; i < 16; i += 2) {
        if (!hasHit(out, CH, i) && h(i, 7, 53771) < fillHats) addDrumHit(out, CH, i, 0.42);
    }
    if (e > 0.35) {
        const double t = (e - 0.35) / 0.65 * 0.6;
        for (int i : {2, 6, 10, 14}) {
            if (hasHit(out, CH, i) && h(i, 8, 53772) < t) {
                removeHit(out, CH, i);
                addDrumHit(out, OH, i, 0.7);
            }
        }
    }
    if (e > 0.5) {
        const double t = (e - 0.5) * 2 * 0.25;
        for (int i = 1; i < 16; i += 2) {
            if (!hasHit(out, RS, i) && !hasHit(out, SD, i) && h(i, 5, 53773) < t) addDrumHit(out, RS, i, 0.5);
        }
    }
}

void shapeEnergyDown(DrumGrid& out, const DrumGrid& grid, double e, double seed) {
    const auto h = [seed](double a, double b, double c) { return model::hash4(seed, a, b, c); };
    const int n = drumLaneHits(out, CH);
    // At least three CH hits stay, and at least half of them: 8 hits allow 4 removals, 5 allow 2,
    // 3 allow none.
    int allowance = n - std::max(3, (n + 1) / 2);
    for (int step : hashOrder({1, 3, 5, 7, 9, 11, 13, 15, 2, 6, 10, 14}, seed, 7, 53774)) {
        if (allowance <= 0) break;
        if (hasHit(out, CH, step) && h(step, 7, 53775) < -e * 0.6) {
            removeHit(out, CH, step);
            --allowance;
        }
    }
    if (e < -0.2) {
        // The moves from OH come after the thinning, so they are outside the allowance and can
        // fill a CH step just emptied.
        const model::DrumLaneSteps& openHats = grid[OH];
        for (int i = 0; i < 16; ++i) {
            if (!hasHit(out, OH, i)) continue;
            removeHit(out, OH, i);
            addDrumHit(out, CH, i, openHats.used ? openHats.velocity[static_cast<std::size_t>(i)] : 1.0);
        }
    }
    for (int lane : {RS, HC, LT, MT, HT}) {
        for (int i = 0; i < 16; ++i) {
            if (hasHit(out, lane, i) && h(i, lane, 53776) < -e) removeHit(out, lane, i);
        }
    }
}

void shapeGrooveUp(DrumGrid& out, double u, double seed) {
    const auto h = [seed](double a, double b, double c) { return model::hash4(seed, a, b, c); };
    if (drumLaneHits(out, SD) >= 1) {
        // Groove 0.5 asks for 3 added SD hits; steps already hit are passed over without using up
        // the count.
        int left = static_cast<int>(roundHalfAway(u * 6));
        for (int step : hashOrder({3, 5, 11, 13, 7, 9, 15, 1}, seed, 1, 53781)) {
            if (left <= 0) break;
            if (hasHit(out, SD, step)) continue;
            addDrumHit(out, SD, step, h(step, 1, 53782) * 0.12 + 0.2);
            --left;
        }
    }
    if (u > 0.4) {
        int left = static_cast<int>(roundHalfAway((u - 0.4) / 0.6 * 3));
        for (int step : {15, 7, 11, 3, 6, 14}) {
            if (left <= 0) break;
            // A BD hit is not placed right before another, and step 15 looks round to step 0: with
            // hits on 0 and 8 only, 15 and 7 are ruled out and 11 is the first to be filled.
            if (hasHit(out, BD, step) || hasHit(out, BD, (step + 1) % 16)) continue;
            addDrumHit(out, BD, step, 0.8);
            --left;
        }
    }
    if (u > 0.6) {
        for (int i : {2, 6, 10, 14}) {
            for (int lane : {CH, OH}) {
                if (hasHit(out, lane, i)) {
                    double& v = velocityAt(out, lane, i);
                    v = std::max(0.1, std::min(1.0, v + (u - 0.6) * 0.3));
                }
            }
        }
    }
}

void shapeGrooveDown(DrumGrid& out, const DrumGrid& source, double v, double seed) {
    for (int i = 0; i < 16; ++i) {
        // Only SD hits under 0.5 can go, and one on a quarter step stays if the source has a hit
        // there too.
        if (hasHit(out, SD, i) && velocityAt(out, SD, i) < 0.5 && (i % 4 != 0 || !hasHit(source, SD, i)) &&
            model::hash4(seed, i, 1, 53783) < v) {
            removeHit(out, SD, i);
        }
        if (hasHit(out, BD, i) && i % 4 != 0 && model::hash4(seed, i, 0, 53784) < v * 0.8) removeHit(out, BD, i);
    }
}

void shapeContrast(DrumGrid& out, double e) {
    const double b = 1 + e * 0.25;
    for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
        for (int i = 0; i < 16; ++i) {
            if (!hasHit(out, lane, i)) continue;
            double& v = velocityAt(out, lane, i);
            if (lane == SD && v < 0.35) continue;
            const double x = (i % 4 == 0 ? v + e * 0.1 : v - e * 0.05) * b;
            v = std::max(0.1, std::min(1.0, roundHalfAway(x * 1000) / 1000));
        }
    }
}

void addFill(DrumGrid& out, const DrumGrid& source, double w, double seed, int pass, int total) {
    double strength = 0;
    // Full strength falls on the last pass and on 7, 15 and so on; half strength on 3, 11 and so
    // on.
    if (pass == total || (pass + 1) % 8 == 0) {
        strength = 1;
    } else if ((pass + 1) % 4 == 0) {
        strength = 0.5;
    }
    if (strength == 0) return;
    const double l = (w * 0.5 + 0.3) * strength * 1.1;
    if (!(model::hash4(seed, pass, 0, 53791) < std::max(0.0, std::min(l, 0.95)))) return;
    // Above energy 0 a full-strength fill can use steps 10..15; otherwise only 13..15 are open to
    // it.
    const int s0 = strength == 1 && w > 0.5 ? 10 : 13;
    const double intensity = w * 0.4 + 0.5;
    for (int s = s0; s <= 15; ++s) {
        if (s % 4 == 0 && (hasHit(source, BD, s) || hasHit(source, SD, s))) continue;
        if (!(model::hash4(seed, 31 * pass + s, 1, 53792) < intensity)) continue;
        int lane = s <= 12 ? HT : (s <= 14 ? MT : LT);
        if (model::hash4(seed, 37 * pass + s, 2, 53793) < 0.35) lane = SD;
        addDrumHit(out, lane, s, static_cast<double>(s - s0 + 1) / (16 - s0) * 0.4 + 0.55);
        for (int cymbal : {CH, OH, RD}) removeHit(out, cymbal, s);
    }
}

void addCrash(DrumGrid& out, double w, double seed, int pass) {
    if (pass < 1 || pass % 4 != 0) return;
    // Pass 4 uses the factor 0.3 and pass 8 uses 0.6; with w at 1 that is 1.6 * 0.3 = 0.48 and 1.6
    // * 0.6 = 0.96, which the cap below holds to 0.95.
    const double chance = (w * 1.2 + 0.4) * (pass % 8 != 0 ? 0.3 : 0.6);
    if (model::hash4(seed, pass, 3, 53794) < std::max(0.0, std::min(chance, 0.95))) addDrumHit(out, CY, 0, 0.9);
}

}  // namespace

int drumLaneHits(const DrumGrid& grid, int lane) {
    const model::DrumLaneSteps& l = grid[static_cast<std::size_t>(lane)];
    if (!l.used) return 0;
    return static_cast<int>(std::count(l.on.begin(), l.on.end(), true));
}

void addDrumHit(DrumGrid& grid, int lane, int step, double velocity) {
    model::DrumLaneSteps& l = grid[static_cast<std::size_t>(lane)];
    if (!l.used) {
        l.used = true;
        l.on.fill(false);
        l.velocity.fill(1.0);
    }
    l.on[static_cast<std::size_t>(step)] = true;
    l.velocity[static_cast<std::size_t>(step)] = std::max(0.1, std::min(velocity, 1.0));
}

DrumGrid drumGridVariation(const DrumGrid& source, const DrumGrid& grid, double amount, double seed, int pass) {
    DrumGrid out = grid;
    const double b = std::max(std::min(amount, 100.0), 5.0) / 100;
    for (const VariationRow& row : kVariationRows) {
        const int l = row.lane;
        const int refCount = drumLaneHits(source, l);
        for (int i = 0; i < 16; ++i) {
            const bool refOn = hasHit(source, l, i);
            // These steps are passed over whether out has the hit or not, so the walk does not put
            // a missing one back either.
            if ((l == BD || l == SD) && i % 4 == 0 && refOn) continue;
            if (row.skipOdd && i % 2 == 1) continue;
            const bool on = hasHit(out, l, i);
            double g = on ? b * row.remove * 1.4 : b * row.add * 2.2;
            // Being unlike the source raises the rate in both directions, which draws the lane
            // back to it: a removal rate of 0.07 becomes 0.112.
            if (on != refOn) g *= 1.6;
            if (refCount == 0 && !on && l != BD && l != SD) {
                g *= 0.5;
            } else if (on && !(drumLaneHits(out, l) > std::max(2, refCount / 2))) {
                // The count is taken from out as it changes, so removals stop once the floor is
                // reached: with 8 source hits the floor is 4, and a lane at 5 can lose one hit.
                g = 0;
            }
            // Steps stay below 17, so i + 17 * pass gives no two passes the same hash input for a
            // lane.
            if (!(model::hash4(seed, i + 17 * pass, l, 53761) < g)) continue;
            if (on) {
                removeHit(out, l, i);
            } else {
                addDrumHit(out, l, i, addedVelocity(l, i));
            }
        }
    }
    return out;
}

DrumGrid drumGridShape(const DrumGrid& grid, const DrumGrid& source, double energy, double groove, double seed,
                       int pass, int total) {
    const double e = limitUnit(energy);
    const double u = limitUnit(groove);
    const double w = (e + 1) / 2;
    DrumGrid out = grid;
    if (e > 0) shapeEnergyUp(out, e, seed);
    if (e < 0) shapeEnergyDown(out, grid, e, seed);
    if (u > 0) shapeGrooveUp(out, u, seed);
    if (u < 0) shapeGrooveDown(out, source, -u, seed);
    if (std::abs(e) > 1e-9) shapeContrast(out, e);
    // Fill and crash come after shapeContrast, so they keep the velocities they are given.
    addFill(out, source, w, seed, pass, total);
    addCrash(out, w, seed, pass);
    return out;
}

}  // namespace lr8::chaos
