/*
 * Checks what buildTwistContext gathers for one slot and position: the other slots' notes with
 * their weights, the scale, the kick steps and the role. Tests write notes or drum steps into
 * ORIGINAL patterns and pass a separate pattern as the one being twisted. That pattern matters
 * too: its note offset shifts the pitches reported, and its notes feed the scale estimate when
 * neither a key nor ORIGINAL notes decide it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

model::Pattern& original(Lyrane& app, int slot, int position) { return *app.slots[slot].original[position]; }

// Note takes start, length, pitch in that order, while the parameters put pitch before the
// defaulted length.
void addNote(model::Pattern& pattern, double start, double pitch, double length = 1) {
    pattern.part.notes.push_back(std::make_shared<model::Note>(model::Note{start, length, pitch, 0.8, 0, false, false}));
}

// Climbs an octave and falls back through fifth and third, so the root's pitch class sounds three
// times: root 60 gives 60, 72 and 60 again.
void addScaleLine(model::Pattern& pattern, double root) {
    double start = 0;
    for (double step : {0, 2, 4, 5, 7, 9, 11, 12, 7, 4, 0}) addNote(pattern, start++, root + step);
}

TEST(BuildTwistContext, OutOfRangeGivesTheEmptyContext) {
    HeadlessLyrane h;
    // Position 0 holds a note in slot 1, so an empty result for slot 4 or -1 is not just that of
    // an empty session.
    addNote(original(*h.app, 1, 0), 0, 60);
    model::Pattern twisted;
    for (const auto& [slot, position] : {std::pair{4, 0}, {-1, 0}, {0, 16}, {0, -1}}) {
        const chaos::Context c = h.app->buildTwistContext(slot, position, twisted);
        EXPECT_TRUE(c.others.empty() && c.scale.empty() && c.kickSteps.empty() && c.role.empty());
        EXPECT_FALSE(c.scaleEstimated);
        EXPECT_TRUE(c.ownScale.empty());
    }
}

TEST(BuildTwistContext, HearsTheOtherSlotsByRoleInThisPatternsFrame) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.slots[0].role = "LEAD";
    app.slots[1].role = "CHORDS";
    app.slots[2].role = "BASS";
    app.slots[3].role = "bass";
    app.slots[2].muted = true;  // still heard
    app.setKey(2, 1);           // D major
    for (int slot = 1; slot < 4; ++slot) addNote(original(app, slot, 5), slot, 48);
    original(app, 1, 5).part.noteOffset = 12;  // sounds at 60

    model::Pattern twisted;
    chaos::Context c = app.buildTwistContext(0, 5, twisted);
    EXPECT_EQ(c.role, "LEAD");
    // Listed from the root and wrapped at 12: the seventh of D is 2 + 11 = 13, hence the closing
    // 1.
    EXPECT_EQ(c.scale, (std::vector<double>{2, 4, 6, 7, 9, 11, 1}));
    EXPECT_FALSE(c.scaleEstimated);
    EXPECT_TRUE(c.ownScale.empty());
    ASSERT_EQ(c.others.size(), 3u);
    EXPECT_EQ(c.others[0].pitch, 60);
    EXPECT_EQ(c.others[0].weight, 1.5);
    EXPECT_EQ(c.others[1].weight, 1.2);
    EXPECT_TRUE(c.others[1].isBass);
    EXPECT_EQ(c.others[2].weight, 1.0);  // "bass" in lower case is no role
    EXPECT_FALSE(c.others[2].isBass);

    // The twisted pattern's own NOTE OFFSET moves the frame, the KEY with it.
    twisted.part.noteOffset = 12;
    c = app.buildTwistContext(0, 5, twisted);
    // 48 + 12 from slot 1's own offset, less 12 for the twisted pattern's.
    EXPECT_EQ(c.others[0].pitch, 48);
    EXPECT_EQ(c.scale, (std::vector<double>{2, 4, 6, 7, 9, 11, 1}));  // shifted by a whole octave: the same classes

    // A switched-off slot is not heard.
    app.slots[1].off = true;
    EXPECT_EQ(app.buildTwistContext(0, 5, twisted).others.size(), 2u);
}

TEST(BuildTwistContext, KickStepsOnlyFromAUsedBassDrumLane) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    model::DrumLaneSteps& bd = original(app, 0, 3).drums[0];
    bd.used = false;  // the restored drum machine has every lane in use
    // The steps are set while the lane is unused, so only the used flag can explain the empty
    // result below.
    bd.on[0] = bd.on[10] = true;
    model::Pattern twisted;
    EXPECT_TRUE(app.buildTwistContext(2, 3, twisted).kickSteps.empty());
    bd.used = true;
    EXPECT_EQ(app.buildTwistContext(2, 3, twisted).kickSteps, (std::vector<double>{0, 10}));
}

TEST(BuildTwistContext, WithoutAKeyTheOriginalPatternDecidesTheEstimate) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.setKey(0, 0);  // chromatic: no KEY scale
    model::Pattern twisted;
    addScaleLine(twisted, 60);  // C major
    chaos::Context c = app.buildTwistContext(2, 7, twisted);
    EXPECT_EQ(c.scale, (std::vector<double>{0, 2, 4, 5, 7, 9, 11}));
    EXPECT_TRUE(c.scaleEstimated);
    EXPECT_EQ(c.ownScale, c.scale);

    addScaleLine(original(app, 2, 7), 62);  // the slot's ORIGINAL there is in D major
    // The twisted pattern still holds C major, so D major here shows that the ORIGINAL notes take
    // precedence.
    c = app.buildTwistContext(2, 7, twisted);
    EXPECT_EQ(c.scale, (std::vector<double>{2, 4, 6, 7, 9, 11, 1}));
    EXPECT_EQ(c.ownScale, c.scale);
}

}  // namespace
}  // namespace lr8::app
