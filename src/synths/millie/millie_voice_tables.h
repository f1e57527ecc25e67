/*
 * Holds the numbers behind the millie voice's knobs, velocity response, tuning and key tracking,
 * mostly as pairs of x and y columns matched by index. millieCurves() serves the paired columns as
 * curves; the key-tracking rows, LFO cycle lengths and bend ranges stay plain arrays that are
 * indexed directly. Columns of a pair have to keep equal lengths and the same order, and several y
 * tables share one x column, so moving a breakpoint there shifts all the curves built on it.
 */
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "synths/dsp/curve_table.h"

// Measured responses of the millie voice. Each table is kept as its own
// breakpoint columns; millieCurves() turns them into CurveTables once.
namespace lr8::synths::millie_tables {

// Cutoff knob position -> log2 of the filter's base frequency (40 Hz .. 22 kHz).
inline constexpr std::array<double, 23> kCutoffX = {0,     0.05, 0.1,  0.15, 0.2,  0.25, 0.3,   0.35,
                                                    0.375, 0.4,  0.45, 0.5,  0.55, 0.6,  0.625, 0.65,
                                                    0.7,   0.75, 0.8,  0.85, 0.9,  0.95, 1};
// Stored as log2, so values between breakpoints move in octaves and a reader raises 2 to the
// result: knob 0.5 gives 10.396, about 1347 Hz. The first two entries are equal, which keeps the
// cutoff at 40 Hz up to knob 0.05.
inline constexpr std::array<double, 23> kCutoffLog2Hz = {
    5.321928094887363,  5.321928094887363,  5.392317422778761,  5.672425341971495,  6.040114323529091,
    6.799178644185045,  7.5953144036530595, 8.396012021479141,  8.774504140592423,  9.131449370711474,
    9.79369781060095,   10.395925989218853, 10.941612338711437, 11.44369501961667,  11.682479579865277,
    11.907080518887879, 12.33688705208467,  12.739351925137658, 13.114084599170733, 13.466129583032133,
    13.799402719307261, 14.11039937841838,  14.425215903299383};

// Resonance knob -> the filter's resonance figure (0.46 is no resonance).
inline constexpr std::array<double, 7> kResonanceX = {0, 0.25, 0.5, 0.6, 0.75, 0.9, 1};
// The rise is uneven: the last quarter of the knob, from 4.83 to 10.59, covers more than half of
// the whole range.
inline constexpr std::array<double, 7> kResonance = {
    0.46, 0.6, 1.762820679914082, 2.6384517808070753, 4.830219047841011, 7.726225190121662, 10.588378480914999};

// Cutoff modulation depth knob (upper half) -> depth when envelope 2 is the source.
inline constexpr std::array<double, 10> kModDepthX = {0.5, 0.55, 0.6, 0.65, 0.675, 0.7, 0.75, 0.8, 0.9, 1};
// Starts at exactly 0 for knob 0.5. The lower half of the knob is read from the same column with
// the sign turned, so a nonzero first entry would make the depth jump at the centre and leave the
// cutoff modulated there.
inline constexpr std::array<double, 10> kModDepth = {0,
                                                     0.152816042869445,
                                                     0.2627207421295872,
                                                     0.35229619283176816,
                                                     0.3923988884114392,
                                                     0.43051945832355376,
                                                     0.4999756757639411,
                                                     0.5642374711501552,
                                                     0.6927610619225834,
                                                     0.75};

// Portamento knob -> glide time in seconds.
inline constexpr std::array<double, 7> kGlideX = {0, 0.02, 0.05, 0.1, 0.2, 0.3, 0.4};
// The breakpoints end at knob 0.4 with about 2.03 seconds; what a higher knob gives is decided by
// how CurveTable treats an x past its last point.
inline constexpr std::array<double, 7> kGlideSeconds = {0,
                                                        0.11767955589516443,
                                                        0.2759932400435545,
                                                        0.5054692366291702,
                                                        1.1703552554669052,
                                                        1.5607190967351237,
                                                        2.0338029467543173};

// Tuning errors in cents, read at log2 of the frequency of these MIDI notes.
inline constexpr std::array<double, 16> kVco1TuningNotes = {24, 30, 31, 36, 42, 48, 54, 60,
                                                            66, 67, 72, 78, 84, 90, 91, 96};
// Entries match the note column above, which buildCurves() converts to log2 of hertz: note 36
// becomes about 6.03, the log2 of 65.4 Hz. The error is almost nil at that note and settles near
// -3.7 cents at the top.
inline constexpr std::array<double, 16> kVco1TuningCents = {
    -0.6128619448917564, 0.24926068535122484, 0.40387885106317767, 0.0002793500448919073,
    -0.9247547789590858, -1.8294532361124434, -2.3691882439629715, -2.817157106447413,
    -3.128082111016981,  -3.128777132647858,  -3.3064388676947813, -3.4645778640172917,
    -3.561690440526965,  -3.6383452668896274, -3.632719589591721,  -3.6839813184815022};
// The fractional note 69.6 is fine here, because the column is converted to a continuous frequency
// and never used as an index.
inline constexpr std::array<double, 4> kVco2TuningNotes = {36, 60, 69.6, 84};
// In contrast to the first oscillator, this one is furthest out at the low end, -3.89 cents at
// note 36, and comes closer to pitch as the frequency rises.
inline constexpr std::array<double, 4> kVco2TuningCents = {-3.890034529876611, -1.4151465661373195, -0.9331003592710261,
                                                           -0.5823384218667613};

// Oscillator level roll-off in dB, read at log2 of these frequencies.
inline constexpr std::array<double, 17> kRollOffHz = {32.7,  46.2,   65.4,   92.5,   130.8,  184.9,  261.5,  369.8, 523,
                                                      739.7, 1046.1, 1479.4, 2092.1, 2958.7, 4184.3, 8368.5, 11837};
// Relative to the level at 65.4 Hz, the 0 in the column. The fall steepens towards the end, from
// -20.7 dB at 8368.5 Hz to -120 dB at 11837 Hz, a gain of one millionth and in effect silence.
inline constexpr std::array<double, 17> kRollOffDb = {-0.14012201648808187,
                                                      -0.033870882879792674,
                                                      0,
                                                      -0.0051536008806287725,
                                                      -0.03806220943344485,
                                                      -0.09697591559172025,
                                                      -0.18767474482620727,
                                                      -0.32087377039344034,
                                                      -0.51520852383819,
                                                      -0.7998104500339842,
                                                      -1.2209274781226505,
                                                      -1.8039887212077552,
                                                      -2.7175164855721903,
                                                      -4.1585143407742,
                                                      -6.551309542471632,
                                                      -20.667444578460465,
                                                      -120};

// FM depth corrections over the normalised depth q.
inline constexpr std::array<double, 6> kFmCorrectionX = {0.2, 0.4, 0.5, 0.6, 0.8, 1};
// Values lie close to 1, and the largest departure is at the smallest depth, 0.2, where the column
// begins; the curve has no breakpoint of its own below that.
inline constexpr std::array<double, 6> kFmCorrectionOther = {0.9320204877660241, 1.0021080839974121, 1.0119432612436063,
                                                             1.0140774713646636, 1.012794761170434,  1.007303747583399};
// Shares the x column with the table above, so both need one entry for each of its six depths.
inline constexpr std::array<double, 6> kFmCorrectionEnvelope = {0.9437118101803296, 1.0159504224198956,
                                                                1.0197869527876429, 1.0189428184268452,
                                                                1.0112919436880923, 1.0015816860331035};

// Velocity curves, all over these velocities.
inline constexpr std::array<double, 5> kVelocities = {1, 32, 64, 96, 127};
// Decibels of boost for rising velocity. The curve is nearly flat from velocity 96 on, at about
// 5.95 dB, a gain of roughly 1.98.
inline constexpr std::array<double, 5> kAmpUpDb = {0.015767979335922888, 2.4518252426236273, 5.65006938355744,
                                                   5.953059338340029, 5.95301752293042};
// Ends at the same boost as the full curve but only at velocity 127; at 64 it gives 3.29 dB where
// the full curve gives 5.65.
inline constexpr std::array<double, 5> kAmpHalfUpDb = {0.007706415430625668, 1.3140508190802827, 3.2909562186753654,
                                                       5.308801321878526, 5.952945288951856};
// Here harder playing is quieter, slowly at first, -5.4 dB at velocity 64, then down to -120 dB at
// 127.
inline constexpr std::array<double, 5> kAmpHalfDownDb = {-0.007944382360534519, -1.5532132492773343, -5.417352300755027,
                                                         -16.71075567485785, -120};
// Reaches -120 dB already at velocity 96 and stays there, so the two last entries are equal on
// purpose of shape: no further fall takes place above it.
inline constexpr std::array<double, 5> kAmpDownDb = {-0.01586281889006358, -3.450644367225557, -23.084618127723637,
                                                     -120, -120};
// Octaves of cutoff shift, not decibels: 3.73 octaves at velocity 127 multiply the cutoff by about
// 13.
inline constexpr std::array<double, 5> kCutoffUpOctaves = {0.0014595552923942143, 0.1769516648426973,
                                                           1.1911425034547651, 2.9065536161697807, 3.727883135377253};
// Bends upwards late: velocity 64 adds only about a third of an octave, 127 adds two.
inline constexpr std::array<double, 5> kCutoffHalfUpOctaves = {
    5.14119838401005e-05, 0.04638172601113222, 0.34740032238364177, 1.0340387037518912, 2.00439223033222};
// Lowers the cutoff with velocity, by about 5.09 octaves at the top, which divides it by roughly
// 34. Velocities 96 and 127 give nearly the same shift.
inline constexpr std::array<double, 5> kCutoffDownOctaves = {
    0.0012091433842817126, -0.18787761245436654, -2.008993824658699, -5.088531160593925, -5.090181383914379};

// Key-tracking curves in octaves over the notes 36, 42, ... 96, one per
// position of the "Key Track" knob; read with Catmull-Rom interpolation.
inline constexpr int kTrackFirstNote = 36;
// Eleven columns at this spacing reach from note 36 to 36 + 10 * 6 = 96. millieKeyTrack() divides
// by the step to find its column, so note 45 falls halfway between columns 1 and 2; a new spacing
// needs new rows.
inline constexpr int kTrackNoteStep = 6;
// Entry i is the knob position of row i below, so the two tables have to keep the same order and
// length. The spacing is uneven: the first gap is 0.25, the others 0.125.
inline constexpr std::array<double, 8> kTrackPositions = {0, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1};
// Rows 0 to 2 fall as the notes rise, row 3 is flat at zero and so gives no tracking, and rows 4
// to 7 rise. Each sloping row changes sign between notes 54 and 60, so the cutoff pivots there
// when the knob turns. In the last row note 96 gives 4.93 octaves, a factor of about 30.
inline constexpr std::array<std::array<double, 11>, 8> kTrackOctaves = {{
    {3.012616306451884, 2.4006324863010864, 1.614650702392291, 0.5022410773707922, -1.2394146660789713,
     -2.5615729972432284, -3.988605681478857, -5.4156383657144875, -6.842671049950118, -8.269703734185748,
     -9.696736418421375},
    {1.8795906557791024, 1.43836850163547, 0.9165489548946261, 0.2641100413602989, -0.5594229590727763,
     -1.6624737809602337, -3.216212249459769, -4.469492286884591, -5.797886932078086, -7.126281577271584,
     -8.454676222465078},
    {1.0865649525434886, 0.8072487496861118, 0.49815737410002986, 0.1290173067964809, -0.2638917011239987,
     -0.7208876971062904, -1.2234008973885757, -1.8129389718170987, -2.4171362368274965, -3.105265971288836,
     -3.7374407261162155},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {-1.705246023297416, -1.1144491432781682, -0.592474298340891, -0.14491706123396478, 0.2367814007650982,
     0.5785414049495454, 0.863016909094771, 1.10793435010792, 1.3311621046530782, 1.5022612852030157,
     1.6567629242786381},
    {-4.015599234636678, -2.830607378688854, -1.310394419305446, -0.29301311507541067, 0.46491810189489163,
     1.0589719421718353, 1.529637783291765, 1.9153191652766035, 2.244824210521612, 2.4898911388537535,
     2.7057392690074273},
    {-5.096030178708052, -3.624387496150476, -2.2676163859346126, -0.4513589863519218, 0.6756689791805429,
     1.4732065898670683, 2.0742379525425605, 2.547007927752073, 2.934503940719839, 3.37884926184877, 3.808982255937411},
    {-7.763698461333005, -5.543237336160267, -3.57030983843011, -0.607247830929655, 0.8706124119153705,
     1.8369018441930185, 2.531422477992937, 3.063636885526652, 3.704055443904503, 4.317422964571321, 4.930790485238138},
}};

// Tempo-synced LFO cycle lengths in whole notes, by round(20 x "lfo_syncrate").
inline constexpr std::array<double, 21> kSyncCycleWholeNotes = {
    4,      3,      2,      2,     1.75, 1.5,  1.5,    1.25,  1,
    0.75,   0.5,    0.5,    0.375, 0.25, 0.25, 0.1875, 0.125, 0.08333333333333333,
    0.0625, 0.0625, 0.03125};

// Pitch-bend ranges in semitones, by round(20 x "bend_range").
inline constexpr std::array<double, 21> kBendRangeSemitones = {0,  2,  5,  7,  10, 12, 14, 17, 19, 22, 24,
                                                               26, 29, 31, 34, 36, 38, 41, 43, 46, 48};
// An upward bend stops here however wide the range.
inline constexpr double kMaxBendUpSemitones = 36.0;

// The range of a "bend_range" value (0..1).
inline double bendRangeOf(double bendRange) {
    // The value has to lie within 0..1, since nothing here limits the index to the 21 entries. It
    // snaps to the nearest step, halves rounding up: 0.5 gives entry 10 and 24 semitones, while
    // 0.125 gives 2.5, hence entry 3 and 7 semitones.
    return kBendRangeSemitones[static_cast<std::size_t>(std::round(20.0 * bendRange))];
}

}  // namespace lr8::synths::millie_tables

namespace lr8::synths {

// The breakpoint tables above as curves (x columns converted where the table
// is read at log2 of a frequency); built on first use, read only after that.
struct MillieCurves {
    // All four are read at a knob position. The cutoff result is a log2 of hertz and still has to
    // be raised from 2, while glide is in seconds already.
    CurveTable cutoff, resonance, modDepth, glide;
    // Their x is log2 of a frequency in hertz, so passing hertz or a note number would land far
    // off the curve; 440 Hz is read at about 8.78.
    CurveTable vco1Tuning, vco2Tuning, rollOff;
    CurveTable fmCorrectionOther, fmCorrectionEnvelope;
    // Read at a MIDI velocity from 1 to 127, not at a value scaled to 0..1; the results are
    // decibels.
    CurveTable ampUp, ampHalfUp, ampHalfDown, ampDown;
    // Also read at velocity, but in octaves, so they can be added to other cutoff shifts before
    // conversion to a factor.
    CurveTable cutoffUp, cutoffHalfUp, cutoffDown;
};

// The reference stays valid until static objects are destroyed at exit, so callers may hold on to
// it. The first call does the work of building all sixteen curves; later ones only return them.
const MillieCurves& millieCurves();

// A key-tracking curve (index into kTrackOctaves) at a note, in octaves.
double millieKeyTrack(int curve, double note);

}  // namespace lr8::synths
