/*
 * Holds millie's parameter table to a second copy written out here, comparing values exactly.
 * expectedRows() gives each row's texts, kind, default and control id, and choiceValuesOf()
 * derives the choice values that belong to its labels; the table test walks both lists by index,
 * so row order counts as well. The other tests look at the descriptor list behind the table, at
 * its first use from several threads, and at how a queued value snaps to a choice. Numbers are
 * kept as floats and widened to double only for the comparison, because that is the precision the
 * engine's values carry.
 */
#include "synths/millie/millie_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "synths/millie/millie.h"

namespace lr8::synths {
namespace {

using K = ParamKind;

// One expected table row. The rows are filled by position, so the field order must match the
// initializers in expectedRows(). The labels are empty for continuous parameters.
struct Row {
    const char* id;
    const char* group;
    const char* label;
    K kind;
    // Widening shows the rounding: 0.3f becomes 0.30000001192092896, which does not equal the
    // double 0.3.
    float defaultValue;  // the table keeps single-precision defaults, widened
    // Not a unique key: all the delay rows share -2, and the unison rows use -3 and -4. Look a
    // parameter up by its id instead.
    int controlId;
    std::vector<std::string> labels;
};

// Paired by position with the sixteen lfo_syncrate values in choiceValuesOf(). The default 0.65 is
// the eleventh value and so means "1/4"; an entry added to one list needs its partner in the
// other.
const std::vector<std::string> kSyncRates = {"16/4", "12/4", "8/4", "7/4",  "6/4", "5/4",  "4/4",  "3/4",
                                             "2/4",  "3/8",  "1/4", "3/16", "1/8", "1/8T", "1/16", "1/32"};

std::vector<std::string> bendRanges() {
    std::vector<std::string> labels;
    // Twenty-one steps of 2.4 semitones, rounded: step 1 is 2.4 and gives 2, step 2 is 4.8 and
    // gives 5. The default 0.1 is step 2, a range of 5 semitones.
    for (int semitones : {0, 2, 5, 7, 10, 12, 14, 17, 19, 22, 24, 26, 29, 31, 34, 36, 38, 41, 43, 46, 48}) {
        labels.push_back(std::to_string(semitones));
    }
    return labels;
}

// The rows stand in table order, not sorted by group: lfo_retrig and lfo_intro come after the
// delay rows, away from the other LFO rows. The list is built on the first call and shared by
// reference afterwards.
const std::vector<Row>& expectedRows() {
    static const std::vector<Row> rows = {
        {"vco1_freq", "VCO 1", "Frequency", K::Continuous, 0.5f, 0, {}},
        {"vco1_pw", "VCO 1", "Pulse Width", K::Continuous, 0.5f, 2, {}},
        {"vco1_mix", "VCO 1", "Saw / Pulse", K::Continuous, 0.0f, 4, {}},
        {"vco1_mod", "VCO 1", "FM / PWM", K::Continuous, 0.5f, 7, {}},
        {"vco1_modsrc", "VCO 1", "Mod Source", K::Choice, 0.0f, 9, {"Env 1", "VCO 3", "LFO"}},
        {"vco2_freq", "VCO 2", "Frequency", K::Continuous, 0.5f, 1, {}},
        {"vco2_pw", "VCO 2", "Pulse Width", K::Continuous, 0.5f, 3, {}},
        {"vco2_mix", "VCO 2", "Saw / Pulse", K::Continuous, 0.5f, 5, {}},
        {"vco2_mod", "VCO 2", "FM / PWM", K::Continuous, 0.5f, 8, {}},
        {"vco2_modsrc", "VCO 2", "Mod Source", K::Choice, 0.0f, 10, {"Env 2", "VCO 3", "LFO"}},
        {"vco2_sync", "VCO 2", "Sync", K::Toggle, 0.0f, 11, {"Off", "On"}},
        {"vco3_freq", "VCO 3", "Frequency", K::Continuous, 0.5f, 27, {}},
        {"vco3_shape", "VCO 3", "Shape", K::Choice, 0.0f, 28, {"Saw", "Sine", "Square"}},
        {"vco3_mix", "VCO 3", "VCO 3 / Noise", K::Continuous, 0.5f, 6, {}},
        {"vco3_envsrc", "VCO 3", "Env Source", K::Choice, 0.5f, 30, {"Env 1", "Off", "Env 2"}},
        {"vco3_lfomode", "VCO 3", "Mode", K::Choice, 0.0f, 31, {"Audio", "LFO"}},
        {"vco3_retrig", "VCO 3", "Retrigger", K::Toggle, 0.0f, 32, {"Off", "On"}},
        {"vcf_cutoff", "Filter", "Cutoff", K::Continuous, 0.7f, 12, {}},
        {"vcf_res", "Filter", "Resonance", K::Continuous, 0.0f, 13, {}},
        {"vcf_mode", "Filter", "LP / HP", K::Continuous, 0.0f, 14, {}},
        {"vcf_bp", "Filter", "Bandpass", K::Toggle, 0.0f, 17, {"Off", "On"}},
        {"vcf_modsrc", "Filter", "Mod Source", K::Choice, 0.0f, 15, {"Env 2", "VCO 3", "LFO"}},
        {"vcf_moddepth", "Filter", "Mod Depth", K::Continuous, 0.5f, 16, {}},
        {"vcf_track", "Filter", "Key Track", K::Continuous, 0.5f, 59, {}},
        {"vcf_centre", "Filter", "Track Centre", K::Continuous, 0.496062994f, 60, {}},
        {"env1_a", "Env 1 (Amp)", "Attack", K::Continuous, 0.0f, 18, {}},
        {"env1_d", "Env 1 (Amp)", "Decay / Rel.", K::Continuous, 0.1f, 19, {}},
        {"env1_s", "Env 1 (Amp)", "Sustain", K::Continuous, 1.0f, 20, {}},
        {"env2_a", "Env 2", "Attack", K::Continuous, 0.0f, 21, {}},
        {"env2_d", "Env 2", "Decay / Rel.", K::Continuous, 0.1f, 22, {}},
        {"env2_s", "Env 2", "Sustain", K::Continuous, 1.0f, 23, {}},
        {"lfo_rate", "LFO", "Rate", K::Continuous, 0.159663871f, 24, {}},
        {"lfo_shape", "LFO", "Shape", K::Choice, 0.0f, 37, {"Triangle", "Sine", "Ramp", "Half Sq.", "Square", "Noise"}},
        {"lfo_sync", "LFO", "Tempo Sync", K::Toggle, 0.0f, 25, {"Off", "On"}},
        {"lfo_syncrate", "LFO", "Sync Rate", K::Choice, 0.65f, 26, kSyncRates},
        {"poly_mode", "Unison", "Mode", K::Choice, 0.0f, -4, {"Mono", "Poly"}},
        {"poly_voices", "Unison", "Poly Voices", K::Choice, 1.0f, -4, {"2", "3", "4", "5", "6", "7", "8"}},
        {"uni_voices", "Unison", "Unison", K::Choice, 0.0f, -3, {"Off", "2", "3", "4"}},
        {"uni_detune", "Unison", "Detune", K::Continuous, 0.3f, -3, {}},
        {"uni_spread", "Unison", "Spread", K::Continuous, 0.6f, -3, {}},
        {"dly_on", "Delay", "On", K::Toggle, 0.0f, -2, {"Off", "On"}},
        {"dly_time", "Delay", "Time", K::Continuous, 0.404869556f, -2, {}},
        {"dly_fb", "Delay", "Feedback", K::Continuous, 0.3f, -2, {}},
        {"dly_stereo", "Delay", "Stereo", K::Continuous, 0.3f, -2, {}},
        {"dly_mix", "Delay", "Mix", K::Continuous, 0.3f, -2, {}},
        {"lfo_retrig", "LFO", "Retrigger", K::Toggle, 0.0f, 38, {"Off", "On"}},
        {"lfo_intro", "LFO", "Intro", K::Continuous, 0.0f, 39, {}},
        {"vib_rate", "Vibrato", "Rate", K::Continuous, 0.411764741f, 66, {}},
        {"vib_amount", "Vibrato", "Amount", K::Continuous, 0.0f, 67, {}},
        {"key_mode", "Keys", "Mode", K::Choice, 0.0f, 61, {"Mono", "Legato"}},
        {"key_assign", "Keys", "Priority", K::Choice, 0.5f, 62, {"Lowest", "Latest", "Highest"}},
        {"key_octave", "Keys", "Octave", K::Choice, 0.5f, 63, {"-2", "-1", "0", "+1", "+2"}},
        {"porta", "Keys", "Portamento", K::Continuous, 0.0f, 64, {}},
        {"bend_range", "Keys", "Bend Range", K::Choice, 0.1f, 75, bendRanges()},
        {"tune", "Keys", "Tune", K::Continuous, 0.5f, 76, {}},
        {"vol_master", "Keys", "Master", K::Continuous, 0.5f, 87, {}},
        {"vol_core", "Keys", "Volume", K::Continuous, 0.5f, 88, {}},
        {"vel_cutoff", "Velocity", "Cutoff", K::Continuous, 0.5f, 41, {}},
        {"vel_mode", "Velocity", "Filter Mode", K::Continuous, 0.5f, 43, {}},
        {"vel_vco1mod", "Velocity", "VCO 1 Mod", K::Continuous, 0.5f, 45, {}},
        {"vel_vco2mod", "Velocity", "VCO 2 Mod", K::Continuous, 0.5f, 46, {}},
        {"vel_amp", "Velocity", "Amp", K::Continuous, 0.5f, 47, {}},
        {"vel_env1", "Velocity", "Env 1", K::Continuous, 0.5f, 48, {}},
        {"vel_env2", "Velocity", "Env 2", K::Continuous, 0.5f, 49, {}},
        {"vel_vco1", "Velocity", "VCO 1", K::Continuous, 0.5f, 50, {}},
        {"vel_vco2", "Velocity", "VCO 2", K::Continuous, 0.5f, 51, {}},
        {"vel_vco3", "Velocity", "VCO 3", K::Continuous, 0.5f, 52, {}},
        {"at_vcf", "Aftertouch", "Cutoff", K::Continuous, 0.5f, 54, {}},
        {"at_amp", "Aftertouch", "Amp", K::Continuous, 0.5f, 55, {}},
        {"at_lfo", "Aftertouch", "LFO Rate", K::Continuous, 0.5f, 58, {}},
        {"trim", "OUT", "Trim", K::Continuous, 0.5f, -900, {}},
    };
    return rows;
}

// The choice values of every row with choices, in single precision as stored.
std::vector<float> choiceValuesOf(const std::string& id, const std::vector<std::string>& labels) {
    // A continuous row has no labels and gets no values, which keeps the two counts equal in the
    // table test.
    if (labels.empty()) return {};
    // The whole list is compared, so uni_voices, which also starts with "Off" but has four labels,
    // goes on to its own case below.
    if (labels == std::vector<std::string>{"Off", "On"}) return {0.0f, 1.0f};
    // The spacing is uneven, with gaps of 0.05 and 0.1, so these values cannot be computed from
    // the index.
    if (id == "lfo_syncrate") {
        return {0.0f, 0.05f, 0.1f, 0.2f, 0.25f, 0.35f, 0.4f, 0.45f, 0.5f, 0.6f, 0.65f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f};
    }
    if (id == "bend_range") {
        std::vector<float> values;
        // The product is formed in double and narrowed once at the end, so step 14 gives exactly
        // 0.7f. Multiplying in single precision could land on a neighbouring float.
        for (int i = 0; i <= 20; ++i) values.push_back(static_cast<float>(i * 0.05));
        return values;
    }
    if (id == "lfo_shape") return {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    // The second position sits at 0.5, not 1.0, so this two-way switch cannot share the next case.
    if (id == "vco3_lfomode") return {0.0f, 0.5f};
    if (id == "poly_mode" || id == "key_mode") return {0.0f, 1.0f};
    // Seven even steps of one sixth: "4" is the third label, so its value is 2 / 6, written as
    // 1.0f / 3.
    if (id == "poly_voices") return {0.0f, 1.0f / 6, 1.0f / 3, 0.5f, 2.0f / 3, 5.0f / 6, 1.0f};
    if (id == "uni_voices") return {0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
    if (id == "key_octave") return {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // A new choice row with another number of labels that ends up here fails the size check in the
    // table test.
    return {0.0f, 0.5f, 1.0f};  // the three-way switches
}

// Kept first in the file: in its own process (as ctest runs it) these threads
// are the first to build the shared descriptor list and the voice curves.
// Every engine must get the same table and play the same note.
TEST(MillieParams, EnginesBuiltOnSeveralThreadsAtOnceShareOneDescriptorList) {
    constexpr int kThreads = 6;
    // Opens once all six threads have arrived, so their first calls overlap. Without it, the first
    // thread could finish building the list before the last one had started.
    std::latch start(kThreads);
    std::vector<const ParamRow*> lists(kThreads, nullptr);
    std::vector<std::size_t> rows(kThreads, 0);
    // Results are sized before any thread starts and each thread writes only its own element, so
    // no lock is needed.
    std::vector<std::vector<float>> sound(kThreads, std::vector<float>(256));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is copied because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            lists[t] = millieParamRows().data();
            Millie engine;
            rows[t] = engine.paramTable().size();
            engine.prepare(48000.0, 256);
            engine.noteOn(60, 100);
            std::vector<float> right(256);
            engine.process(sound[t].data(), right.data(), 256);
        });
    }
    // Joining comes before any result is read; it also makes the threads' writes visible here.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        // Comparing addresses shows that there is one list; equal copies would not pass.
        EXPECT_EQ(lists[t], millieParamRows().data());
        EXPECT_EQ(rows[t], 71u);
        EXPECT_EQ(sound[t], sound[0]);
    }
    // Identical silence would satisfy the comparison above, so the last sample must be nonzero.
    EXPECT_GT(std::fabs(sound[0].back()), 0.0f);
}

TEST(MillieParams, TableHoldsTheSeventyRowsPlusTrimWithWidenedDefaults) {
    Millie engine;
    const std::vector<ParamInfo>& table = engine.paramTable();
    const std::vector<Row>& rows = expectedRows();
    // These two size checks stop the test before the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(rows.size(), 71u);
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const ParamInfo& p = table[i];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(p.id, row.id);
        EXPECT_EQ(p.group, row.group);
        EXPECT_EQ(p.label, row.label);
        EXPECT_EQ(p.kind, row.kind);
        EXPECT_EQ(p.defaultValue, static_cast<double>(row.defaultValue));
        // Nothing has been queued or prepared, so a newly built engine must already report its
        // defaults.
        EXPECT_EQ(engine.paramValue(row.id), p.defaultValue);
        EXPECT_EQ(p.controlId, row.controlId);
        EXPECT_EQ(p.choiceLabels, row.labels);
        const std::vector<float> values = choiceValuesOf(row.id, row.labels);
        // Checks the helper in this file as well: a choice row without a matching case there stops
        // here, before its values are compared.
        ASSERT_EQ(values.size(), row.labels.size());
        EXPECT_EQ(p.choiceValues, std::vector<double>(values.begin(), values.end()));
    }
    // The defaults given as fractions are those fractions in single precision;
    // "vib_rate" keeps its stated 0.411764741, one step above 7/17.
    EXPECT_EQ(engine.paramValue("lfo_rate"), static_cast<double>(19.0f / 119.0f));
    // 63 / 127 is 0.496062994, the figure in the row above, so both spellings must name the same
    // float.
    EXPECT_EQ(engine.paramValue("vcf_centre"), static_cast<double>(63.0f / 127.0f));
    EXPECT_EQ(engine.paramValue("vib_rate"), 0.4117647409439087);
    EXPECT_EQ(engine.paramValue("dly_time"), 0.40486955642700195);
    // -1 means not found. The next line uses the result as an index, so it needs an id that
    // exists.
    EXPECT_EQ(engine.findParam("tempo"), -1);
    EXPECT_EQ(table[engine.findParam("vco1_mix")].defaultValue, 0.0);
    EXPECT_EQ(engine.paramValue("uni_detune"), 0.30000001192092896);
}

TEST(MillieParams, DescriptorListKeepsTheTempoRowThatTheEngineDrops) {
    const std::span<const ParamRow> descriptors = millieParamRows();
    // The same count as the engine's table but not the same rows: this list has tempo, while the
    // engine's table has trim and no tempo.
    ASSERT_EQ(descriptors.size(), 71u);
    // Counting through the whole list, rather than stopping at the first match, lets a second
    // tempo row fail the test.
    int tempoRows = 0;
    for (const ParamRow& d : descriptors) {
        if (d.controlId == kMillieTempoControlId) {
            ++tempoRows;
            EXPECT_STREQ(d.id, "tempo");
            EXPECT_EQ(d.defaultValue, 3.0f / 11.0f);
        }
    }
    EXPECT_EQ(tempoRows, 1);
    EXPECT_EQ(millieParamRows().data(), descriptors.data()) << "built once and shared";
}

TEST(MillieParams, ChoiceValuesSnapInSinglePrecision) {
    struct Case {
        const char* id;
        double queued;
        const char* label;
        double stored;
    };
    // A queued value goes to the nearest choice. The first case is nearly a tie: 0.3 lies midway
    // between 0.25 and 0.35, but as floats the distances are about 0.05000001 and 0.04999998, so
    // the upper one, "5/4", wins. For uni_voices, 0.55 is 0.217 from one third and 0.117 from two
    // thirds, which gives "3".
    const Case cases[] = {
        {"lfo_syncrate", 0.3, "5/4", 0.3499999940395355},
        {"lfo_syncrate", 0.86, "1/8T", static_cast<double>(0.85f)},
        {"bend_range", 1.0, "48", 1.0},
        {"bend_range", 0.06, "2", static_cast<double>(0.05f)},
        {"bend_range", 0.7, "34", static_cast<double>(0.7f)},
        {"poly_voices", 0.3, "4", static_cast<double>(1.0f / 3.0f)},
        {"uni_voices", 0.55, "3", static_cast<double>(2.0f / 3.0f)},
        {"key_octave", 0.2, "-1", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Millie engine;
        engine.queueParam(c.id, c.queued);
        // Read back with no prepare() or process() in between, so the snapped value must already
        // be visible after queueing.
        EXPECT_EQ(engine.paramValue(c.id), c.stored);
        const ParamInfo& p = engine.paramTable()[engine.findParam(c.id)];
        std::string label;
        // Exact comparison is intended: if the stored value is not one of the listed choices, the
        // label stays empty and the check below fails.
        for (std::size_t i = 0; i < p.choiceValues.size(); ++i) {
            if (p.choiceValues[i] == c.stored) label = p.choiceLabels[i];
        }
        EXPECT_EQ(label, c.label);
    }
    // Each bend range label is round(48 x value) semitones.
    Millie engine;
    const ParamInfo& bend = engine.paramTable()[engine.findParam("bend_range")];
    for (std::size_t i = 0; i < bend.choiceValues.size(); ++i) {
        // The products are multiples of 2.4, whose fractions are 0, 0.2, 0.4, 0.6 or 0.8. None is
        // near one half, so single-precision error in the value cannot tip the rounding.
        EXPECT_EQ(bend.choiceLabels[i], std::to_string(std::lround(48.0 * bend.choiceValues[i])));
    }
}

}  // namespace
}  // namespace lr8::synths
