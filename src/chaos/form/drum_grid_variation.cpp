/*
 * Moves a drum grid one pass on and then shapes it, in two separate calls. drumGridVariation works
 * straight on its own copy, while Shaper holds a copy together with the seed, the energy and
 * groove values and the two grids it compares with, and its methods change that copy in turn.
 * Their order counts, as later stages read the hits and velocities that earlier ones left. The
 * energy and groove methods test the sign themselves, so drumGridShape can call them one after
 * another without conditions.
 */
#include "chaos/form/drum_grid_variation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "json/ecma_math.h"
#include "model/hash4.h"

namespace lr8::chaos {
namespace {

// The values index the grid and also go into the hashes, so a new order would both move lanes and
// change the draws.
enum Lane { BD = 0, SD, LT, MT, HT, RS, HC, CH, OH, CY, RD };

struct VariationRow {
    int lane;
    bool skipOdd;
    double add;
    double remove;
};

// A lane is judged by its own hits alone, so the row order does not affect the result. The step
// order does, because the lane's count changes on the way.
constexpr std::array<VariationRow, 10> kVariationRows = {{
    {CH, false, 0.05, 0.1},  {OH, true, 0.025, 0.25}, {RD, false, 0.02, 0.15}, {LT, false, 0.02, 0.3},
    {MT, false, 0.02, 0.3},  {HT, false, 0.02, 0.3},  {RS, false, 0.03, 0.25}, {HC, false, 0.02, 0.3},
    {BD, false, 0.07, 0.25}, {SD, false, 0.035, 0.35},
}};

bool hasHit(const DrumGrid& grid, int lane, int step) {
    const model::DrumLaneSteps& l = grid[static_cast<std::size_t>(lane)];
    return l.used && l.on[static_cast<std::size_t>(step)];
}

void removeHit(DrumGrid& grid, int lane, int step) {
    grid[static_cast<std::size_t>(lane)].on[static_cast<std::size_t>(step)] = false;
}

double& velocityAt(DrumGrid& grid, int lane, int step) {
    return grid[static_cast<std::size_t>(lane)].velocity[static_cast<std::size_t>(step)];
}

// A NaN is taken as 1, so it acts as full energy or full groove.
double limitCurve(double x) { return json::mathMax(std::isnan(x) ? 1 : std::min(x, 1.0), -1); }
double clampVelocity(double x) { return json::mathMax(0.1, json::mathMin(1, x)); }

double addedVelocity(int lane, int step) {
    if (lane == CH || lane == OH || lane == RD) return step % 4 == 0 ? 0.8 : step % 2 == 1 ? 0.5 : 0.65;
    if (lane == BD) return 0.85;
    if (lane == SD) return 0.75;
    return 0.6;
}

// The steps ordered by a hash of each, ties by step.
std::vector<int> hashOrder(std::vector<int> steps, double seed, double b, double c) {
    std::stable_sort(steps.begin(), steps.end(), [&](int x, int y) {
        const double hx = model::hash4(seed, x, b, c);
        const double hy = model::hash4(seed, y, b, c);
        return hx != hy ? hx < hy : x < y;
    });
    return steps;
}

// grid and source are references, so a Shaper must not outlive the grids passed in; its methods
// write to out alone.
struct Shaper {
    DrumGrid out;
    const DrumGrid& grid;
    const DrumGrid& source;
    double seed;
    double e;
    double u;
    double w;

    double h(double a, double b, double c) const { return model::hash4(seed, a, b, c); }

    void liftHats() {
        // With fewer than three CH hits nothing is added, the RS hits at high energy included.
        if (!(e > 0) || drumLaneHits(out, CH) < 3) return;
        const double t = json::mathMax(0, json::mathMin((e - 0.1) / 0.9, 1)) * 0.8;
        for (int i = 1; i < 16; i += 2) {
            if (!hasHit(out, CH, i) && h(i, 7, 53771) < t) addDrumHit(out, CH, i, 0.42);
        }
        if (e > 0.35) {
            const double open = (e - 0.35) / 0.65 * 0.6;
            for (int i : {2, 6, 10, 14}) {
                if (hasHit(out, CH, i) && h(i, 8, 53772) < open) {
                    removeHit(out, CH, i);
                    addDrumHit(out, OH, i, 0.7);
                }
            }
        }
        if (e > 0.5) {
            const double rim = (e - 0.5) * 2 * 0.25;
            for (int i = 1; i < 16; i += 2) {
                if (!hasHit(out, RS, i) && !hasHit(out, SD, i) && h(i, 5, 53773) < rim) addDrumHit(out, RS, i, 0.5);
            }
        }
    }

    void calmDown() {
        if (!(e < 0)) return;
        const int n = drumLaneHits(out, CH);
        // The half that stays is rounded up and is no less than 3: 12 hits allow 6 removals, 7
        // allow 3.
        int allowance = n - std::max(3, (n + 1) / 2);
        for (int step : hashOrder({1, 3, 5, 7, 9, 11, 13, 15, 2, 6, 10, 14}, seed, 7, 53774)) {
            if (allowance <= 0) break;
            if (hasHit(out, CH, step) && h(step, 7, 53775) < -e * 0.6) {
                removeHit(out, CH, step);
                allowance -= 1;
            }
        }
        if (e < -0.2) {
            for (int i = 0; i < 16; ++i) {
                if (!hasHit(out, OH, i)) continue;
                removeHit(out, OH, i);
                const model::DrumLaneSteps& given = grid[OH];
                // The velocity comes from the grid as given, and a CH hit already on the step
                // takes it over.
                addDrumHit(out, CH, i, given.used ? given.velocity[static_cast<std::size_t>(i)] : 1.0);
            }
        }
        for (int lane : {RS, HC, LT, MT, HT}) {
            for (int i = 0; i < 16; ++i) {
                // The lane goes into the hash, so lanes with a hit on the same step are decided
                // apart; energy -0.3 makes the threshold 0.3.
                if (hasHit(out, lane, i) && h(i, lane, 53776) < -e) removeHit(out, lane, i);
            }
        }
    }

    void groovier() {
        if (!(u > 0)) return;
        if (drumLaneHits(out, SD) >= 1) {
            // Hits are added only to an SD lane that already has one. Halves round away from zero,
            // so groove 0.25 gives 1.5 and asks for 2 hits.
            int left = static_cast<int>(std::round(u * 6));
            for (int step : hashOrder({3, 5, 11, 13, 7, 9, 15, 1}, seed, 1, 53781)) {
                if (left <= 0) break;
                if (hasHit(out, SD, step)) continue;
                addDrumHit(out, SD, step, h(step, 1, 53782) * 0.12 + 0.2);
                left -= 1;
            }
        }
        if (u > 0.4) {
            int left = static_cast<int>(std::round((u - 0.4) / 0.6 * 3));
            for (int step : {15, 7, 11, 3, 6, 14}) {
                if (left <= 0) break;
                if (hasHit(out, BD, step) || hasHit(out, BD, (step + 1) % 16)) continue;
                addDrumHit(out, BD, step, 0.8);
                left -= 1;
            }
        }
        if (u > 0.6) {
            for (int i : {2, 6, 10, 14}) {
                for (int lane : {CH, OH}) {
                    if (hasHit(out, lane, i)) velocityAt(out, lane, i) = clampVelocity(velocityAt(out, lane, i) + (u - 0.6) * 0.3);
                }
            }
        }
    }

    void straighter() {
        if (!(u < 0)) return;
        const double v = -u;
        for (int i = 0; i < 16; ++i) {
            // SD hits from 0.5 up stay, and so do softer ones on quarter steps where the source
            // has a hit.
            if (hasHit(out, SD, i) && velocityAt(out, SD, i) < 0.5 && (i % 4 != 0 || !hasHit(source, SD, i)) &&
                h(i, 1, 53783) < v) {
                removeHit(out, SD, i);
            }
            if (hasHit(out, BD, i) && i % 4 != 0 && h(i, 0, 53784) < v * 0.8) removeHit(out, BD, i);
        }
    }

    void contrast() {
        // At or next to zero energy the velocities stay exactly as they are, without the rounding
        // to thousandths.
        if (!(std::fabs(e) > 1e-9)) return;
        const double b = 1 + e * 0.25;
        for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
            for (int i = 0; i < 16; ++i) {
                if (!hasHit(out, lane, i)) continue;
                double& vel = velocityAt(out, lane, i);
                // Soft SD hits, such as those groovier adds from a base of 0.2, keep their
                // velocity.
                if (lane == SD && vel < 0.35) continue;
                const double x = i % 4 == 0 ? (vel + e * 0.1) * b : (vel - e * 0.05) * b;
                vel = clampVelocity(std::round(x * 1000) / 1000);
            }
        }
    }

    void fill(int pass, int total) {
        double strength = 0;
        if (pass == total || (pass + 1) % 8 == 0) strength = 1;
        else if ((pass + 1) % 4 == 0) strength = 0.5;
        if (strength == 0) return;
        // At energy 1, w is 1 and the threshold is 0.8 * 1.1 = 0.88 at full strength and 0.44 at
        // half.
        const double l = (w * 0.5 + 0.3) * strength * 1.1;
        if (!(h(pass, 0, 53791) < json::mathMax(0, json::mathMin(l, 0.95)))) return;
        const int s0 = strength == 1 && w > 0.5 ? 10 : 13;
        const double intensity = w * 0.4 + 0.5;
        for (int s = s0; s < 16; ++s) {
            // Step 12 is the only multiple of 4 in reach; a BD or SD hit of the source there keeps
            // the fill off it.
            if (s % 4 == 0 && (hasHit(source, BD, s) || hasHit(source, SD, s))) continue;
            if (!(h(31.0 * pass + s, 1, 53792) < intensity)) continue;
            const int lane = h(37.0 * pass + s, 2, 53793) < 0.35 ? SD : s <= 12 ? HT : s <= 14 ? MT : LT;
            // The velocity climbs to 0.95 at step 15 from either start; from 13 the steps get
            // about 0.683, 0.817 and 0.95.
            addDrumHit(out, lane, s, static_cast<double>(s - s0 + 1) / (16 - s0) * 0.4 + 0.55);
            for (int hat : {CH, OH, RD}) removeHit(out, hat, s);
        }
    }

    void crash(int pass) {
        // Passes 4, 8 and 12 come right after 3, 7 and 11, where a fill can fall, so the hit on
        // step 0 answers the fill.
        if (pass < 1 || pass % 4 != 0) return;
        const double e2 = (w * 1.2 + 0.4) * (pass % 8 != 0 ? 0.3 : 0.6);
        if (h(pass, 3, 53794) < json::mathMax(0, json::mathMin(e2, 0.95))) addDrumHit(out, CY, 0, 0.9);
    }
};

}  // namespace

int drumLaneHits(const DrumGrid& grid, int lane) {
    const model::DrumLaneSteps& l = grid[static_cast<std::size_t>(lane)];
    return l.used ? static_cast<int>(std::count(l.on.begin(), l.on.end(), true)) : 0;
}

void addDrumHit(DrumGrid& grid, int lane, int step, double velocity) {
    model::DrumLaneSteps& l = grid[static_cast<std::size_t>(lane)];
    // Whatever flags and velocities an unused lane still holds are cleared, so that the new hit is
    // its only one.
    if (!l.used) {
        l.used = true;
        l.on.fill(false);
        l.velocity.fill(1.0);
    }
    l.on[static_cast<std::size_t>(step)] = true;
    l.velocity[static_cast<std::size_t>(step)] = clampVelocity(velocity);
}

DrumGrid drumGridVariation(const DrumGrid& source, const DrumGrid& grid, double amount, double seed, int pass) {
    DrumGrid out = grid;
    const double b = json::mathMax(json::mathMin(amount, 100), 5) / 100;
    for (const VariationRow& row : kVariationRows) {
        const int l = row.lane;
        const bool kickOrSnare = l == BD || l == SD;
        const int refCount = drumLaneHits(source, l);
        for (int i = 0; i < 16; ++i) {
            if (kickOrSnare && i % 4 == 0 && hasHit(source, l, i)) continue;
            if (row.skipOdd && i % 2 == 1) continue;
            const bool on = hasHit(out, l, i);
            double g = on ? b * row.remove * 1.4 : b * row.add * 2.2;
            if (on != hasHit(source, l, i)) g *= 1.6;
            // A lane that the source leaves empty fills at half the rate, BD and SD excepted: LT
            // at amount 100 gets 0.02 * 2.2 * 0.5 = 0.022.
            if (refCount == 0 && !on && !kickOrSnare) {
                g *= 0.5;
            } else if (on && !(drumLaneHits(out, l) > std::max(2, refCount / 2))) {
                g = 0;
            }
            if (!(model::hash4(seed, i + 17.0 * pass, l, 53761) < g)) continue;
            if (on) removeHit(out, l, i);
            else addDrumHit(out, l, i, addedVelocity(l, i));
        }
    }
    return out;
}

DrumGrid drumGridShape(const DrumGrid& grid, const DrumGrid& source, double energy, double groove, double seed,
                       int pass, int total) {
    const double e = limitCurve(energy);
    // The values follow the member order of Shaper. The last one is w, which maps energy -1..1 to
    // 0..1, so energy 0 gives 0.5.
    Shaper shaper{grid, grid, source, seed, e, limitCurve(groove), (e + 1) / 2};
    shaper.liftHats();
    shaper.calmDown();
    shaper.groovier();
    shaper.straighter();
    shaper.contrast();
    shaper.fill(pass, total);
    shaper.crash(pass);
    return shaper.out;
}

}  // namespace lr8::chaos
