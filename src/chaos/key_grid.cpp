/*
 * Moves pitches onto the pitch classes of a KEY, either one at a time in a wanted direction or for
 * a whole line, where the melody's movement settles ties. Both searches step by whole semitones
 * and test each candidate through isKeyClass, which compares exactly. Fitting can bring two notes
 * to the same start and pitch, and mergeSameStartAndPitch folds such notes into one.
 */
#include "chaos/key_grid.h"

#include <algorithm>
#include <cmath>

#include "json/ecma_math.h"

namespace lr8::chaos {

// The C remainder keeps the sign of y, so 12 is added before the second one: -1 gives -1, then 11.
double pitchClassOf(double y) { return std::fmod(std::fmod(y, 12) + 12, 12); }

bool isKeyClass(const std::vector<double>& keyClasses, double y) {
    return std::find(keyClasses.begin(), keyClasses.end(), pitchClassOf(y)) != keyClasses.end();
}

double nearestKeyPitch(const std::vector<double>& keyClasses, double x, int direction) {
    x = json::mathMax(12, json::mathMin(96, x));
    if (keyClasses.empty()) return x;
    // Candidates are held to the range again, because a search that starts near 12 or 96 would
    // otherwise step out of it.
    const auto fits = [&](double y) { return y >= 12 && y <= 96 && isKeyClass(keyClasses, y); };
    if (direction == 0) {
        for (int d = 0; d < 12; ++d) {
            if (fits(x - d)) return x - d;
            if (fits(x + d)) return x + d;
        }
        return x;
    }
    for (int d = 0; d < 12; ++d) {
        if (fits(x + direction * d)) return x + direction * d;
    }
    // Starts at 1, since the loop above has already tried x itself.
    for (int d = 1; d < 12; ++d) {
        if (fits(x - direction * d)) return x - direction * d;
    }
    return x;
}

namespace {

// +1 when the line rises into m from `other` (other below m), -1 when it falls.
int towards(double m, double other) { return other == m ? 0 : (m > other ? 1 : -1); }

}  // namespace

std::vector<double> scaledPitches(const std::vector<double>& played, const std::vector<double>& keyClasses) {
    std::vector<double> out;
    for (std::size_t j = 0; j < played.size(); ++j) {
        const double m = played[j];
        if (isKeyClass(keyClasses, m)) {
            out.push_back(m);
            continue;
        }
        double down = m - 12, up = m + 12;
        for (int d = 1; d <= 12; ++d) {
            if (isKeyClass(keyClasses, m - d)) {
                down = m - d;
                break;
            }
        }
        for (int d = 1; d <= 12; ++d) {
            if (isKeyClass(keyClasses, m + d)) {
                up = m + d;
                break;
            }
        }
        // Reads the played pitches, not the fitted ones, so earlier moves do not sway the tie. In
        // C major, 61 lies one semitone from both 60 and 62: after a 60 the line is rising and it
        // goes to 62, while as first note before a 60 the line falls away and it goes to 60.
        int t = j > 0 ? towards(m, played[j - 1]) : 0;
        if (t == 0 && j + 1 < played.size()) t = -towards(m, played[j + 1]);
        out.push_back(up - m < m - down || (up - m == m - down && t > 0) ? up : down);
    }
    return out;
}

model::SharedNotes mergeSameStartAndPitch(const model::SharedNotes& notes) {
    model::SharedNotes kept;
    for (const model::NotePtr& note : notes) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const model::NotePtr& k) {
            return k->s == note->s && k->p == note->p;
        });
        if (same == kept.end()) {
            kept.push_back(note);
            continue;
        }
        // Writes into the shared note object itself, so the larger values also show through the
        // input list and any other holder of that note.
        model::Note& k = **same;
        k.l = json::mathMax(k.l, note->l);
        k.v = json::mathMax(k.v, note->v);
        k.r = json::mathMax(k.r, note->r);
    }
    return kept;
}

}  // namespace lr8::chaos
