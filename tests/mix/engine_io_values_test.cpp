// Values that are not finite, or absurdly large, sent through every entry point
// of the engine interface while every path sounds: the output stays finite.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "mix/drums/drum_defaults.h"
#include "mix/engine_bridge.h"
#include "support/engine_render.h"
#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "synths/slot/slot_synth.h"
#include "wa/gain_node.h"

namespace lr8::app {
namespace {

using test::kSampleRate;

// The name only labels a failing case in the trace; the value stays a double until an entry point
// or withField narrows it.
struct BadValue {
    const char* name;
    double value;
};

constexpr BadValue kBadValues[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN()},
    {"+inf", std::numeric_limits<double>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity()},
    {"huge", 1e300},
    {"-huge", -1e300},
    {"float max", 3.4e38},
};

// An engine with something sounding on every path: a chord on every slot (each
// on its own engine), every drum lane in the three voice engines and in chip
// mode, the echo on.
struct BusyEngine {
    // Declared before the bridge, which is built from it: members are initialised in the order of
    // their declaration.
    std::shared_ptr<mix::AudioEngine> engine = std::make_shared<mix::AudioEngine>(kSampleRate, 120.0);
    EngineBridge bridge{engine};

    BusyEngine() {
        bridge.setEcho(EchoSetting::Wet, 0.5);
        bridge.setEcho(EchoSetting::Fb, 0.3);
        for (int slot = 0; slot < EngineBridge::kSlots; ++slot) {
            // Slots 0, 1 and 2 get engines 0, 1 and 2, and a slot 3 would start over at 0. The
            // engine is chosen before the chord is sent.
            bridge.slotSynth(slot)->selectEngine(slot % 3);
            for (int key : {48, 55, 60, 64}) {
                // The chord moves up a semitone per slot: slot 0 gets 48, 55, 60, 64 and slot 1
                // gets 49, 56, 61, 65.
                bridge.sendEvent(slot, {synths::SlotEventType::NoteOn, key + slot, 0.8, 0.0});
            }
        }
        for (int lane = 0; lane < mix::kDrumLanes; ++lane) {
            // Starting from the lane's own default keeps the other voice fields ordinary; just the
            // engine is replaced, again by turns of three.
            mix::DrumVoice voice = mix::defaultDrumFm(lane);
            voice.engine = static_cast<mix::DrumEngine>(lane % 3);
            bridge.setDrumVoice(lane, voice);
            mix::DrumLaneMix laneMix;
            laneMix.send = 0.5;
            bridge.setDrumLane(lane, laneMix);
        }
        // At 48 kHz, 0.01 s is frame 480, inside the fourth quantum of 128 frames (384 to 511), so
        // the four quanta the test renders first already contain the start of these hits.
        hitEveryLane(0.01);
    }

    void hitEveryLane(double time) {
        for (int lane = 0; lane < mix::kDrumLanes; ++lane) bridge.triggerDrum(lane, time, 0.9);
    }
};

using Send = std::function<void(EngineBridge&, double)>;

// One call with one argument left open. The std::function lets lambdas with different captures
// share a vector, and the name serves both the failure trace and, through testName, the test's own
// name.
struct EntryPoint {
    std::string name;
    Send send;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EntryPoint; without it a failing parameter is printed as raw bytes.
void PrintTo(const EntryPoint& point, std::ostream* os) { *os << point.name; }

// Takes the record by value and returns the changed copy, so the caller's record can be reused for
// the next lane. Field is deduced from the member pointer, and the cast to it lets one double
// serve members of different types.
template <class Record, class Field>
Record withField(Record record, Field Record::*field, double value) {
    record.*field = static_cast<Field>(value);
    return record;
}

// Builds the list the parameterised test runs over. The lambdas run long after this function has
// returned, so they capture by value, never by reference. Nothing adds entries by itself: a new
// method or field of the interface is covered once it is listed here.
std::vector<EntryPoint> entryPoints() {
    using synths::SlotEventType;
    std::vector<EntryPoint> points;
    for (SlotEventType type : {SlotEventType::NoteOn, SlotEventType::NoteOff, SlotEventType::PitchBend,
                               SlotEventType::ModWheel, SlotEventType::Sustain}) {
        const std::string name = "sendEvent type " + std::to_string(static_cast<int>(type));
        // Key 62 is not in slot 1's chord. The value and the time are spoiled in separate entries,
        // so a failure tells which argument got through.
        points.push_back({name + " value", [type](EngineBridge& b, double v) { b.sendEvent(1, {type, 62, v, 0.0}); }});
        points.push_back({name + " time", [type](EngineBridge& b, double v) { b.sendEvent(1, {type, 62, 0.8, v}); }});
    }
    for (AutomationTarget target :
         {AutomationTarget::SlotOut, AutomationTarget::SlotBus, AutomationTarget::InstrumentMaster,
          AutomationTarget::DrumBus, AutomationTarget::DrumSend}) {
        // Five targets, five kinds and three arguments give 75 entries. The arguments that are not
        // under test stay ordinary: value 0.5, the current time and a time constant of 0.01 s.
        for (AutomationKind kind :
             {AutomationKind::SetNow, AutomationKind::SetValueAtTime, AutomationKind::SetTargetAtTime,
              AutomationKind::LinearRamp, AutomationKind::Cancel}) {
            const std::string name = "automate target " + std::to_string(static_cast<int>(target)) + " kind " +
                                     std::to_string(static_cast<int>(kind));
            points.push_back({name + " value", [=](EngineBridge& b, double v) {
                                  b.automate(target, 1, kind, v, b.currentTime(), 0.01);
                              }});
            points.push_back(
                {name + " time", [=](EngineBridge& b, double v) { b.automate(target, 1, kind, 0.5, v, 0.01); }});
            points.push_back({name + " time constant", [=](EngineBridge& b, double v) {
                                  b.automate(target, 1, kind, 0.5, b.currentTime(), v);
                              }});
        }
    }
    for (EchoSetting setting :
         {EchoSetting::Div, EchoSetting::Fb, EchoSetting::Tone, EchoSetting::Wow, EchoSetting::Wet}) {
        points.push_back({"setEcho " + std::to_string(static_cast<int>(setting)),
                          [setting](EngineBridge& b, double v) { b.setEcho(setting, v); }});
    }
    points.push_back({"triggerDrum time", [](EngineBridge& b, double v) {
                          for (int lane = 0; lane < mix::kDrumLanes; ++lane) b.triggerDrum(lane, v, 0.9);
                      }});
    points.push_back({"triggerDrum velocity", [](EngineBridge& b, double v) {
                          for (int lane = 0; lane < mix::kDrumLanes; ++lane) b.triggerDrum(lane, b.currentTime(), v);
                      }});
    using Mix = mix::DrumLaneMix;
    // A braced list in a range-for needs elements of one type, so these members must share theirs;
    // a member of another type needs a loop of its own.
    for (auto [field, name] :
         {std::pair{&Mix::level, "level"}, std::pair{&Mix::tune, "tune"}, std::pair{&Mix::tone, "tone"},
          std::pair{&Mix::decay, "decay"}, std::pair{&Mix::send, "send"}}) {
        // The init-capture copies the member pointer, because a structured binding cannot be
        // captured by its plain name before C++20.
        points.push_back({std::string("setDrumLane ") + name, [field = field](EngineBridge& b, double v) {
                              for (int lane = 0; lane < mix::kDrumLanes; ++lane) {
                                  // Starts from a default mix, not the one BusyEngine set, so the
                                  // send of 0.5 is replaced as well. The hit that follows makes
                                  // the lane sound with the new setting.
                                  b.setDrumLane(lane, withField(Mix{}, field, v));
                                  b.triggerDrum(lane, b.currentTime(), 0.9);
                              }
                          }});
    }
    using Voice = mix::DrumVoice;
    for (auto [field, name] :
         {std::pair{&Voice::pEnv, "pEnv"}, std::pair{&Voice::pTime, "pTime"}, std::pair{&Voice::ratio, "ratio"},
          std::pair{&Voice::fmAmt, "fmAmt"}, std::pair{&Voice::fmDec, "fmDec"}, std::pair{&Voice::fb, "fb"},
          std::pair{&Voice::warp, "warp"}, std::pair{&Voice::noise, "noise"}, std::pair{&Voice::dec, "dec"},
          std::pair{&Voice::drive, "drive"}, std::pair{&Voice::blend, "blend"}}) {
        points.push_back({std::string("setDrumVoice ") + name, [field = field](EngineBridge& b, double v) {
                              for (int lane = 0; lane < mix::kDrumLanes; ++lane) {
                                  Voice voice = withField(mix::defaultDrumFm(lane), field, v);
                                  // Lanes alternate between engines 1 and 2: lane 0 gets 1, lane 1
                                  // gets 2, lane 2 gets 1 again.
                                  voice.engine = static_cast<mix::DrumEngine>(1 + lane % 2);
                                  b.setDrumVoice(lane, voice);
                                  b.triggerDrum(lane, b.currentTime(), 0.9);
                              }
                          }});
    }
    using Chip = mix::DrumChip;
    for (auto [field, name] :
         {std::pair{&Chip::era, "era"}, std::pair{&Chip::bits, "bits"}, std::pair{&Chip::rate, "rate"}}) {
        points.push_back({std::string("setDrumChip ") + name, [field = field](EngineBridge& b, double v) {
                              Chip chip;
                              // Chip mode is switched on in the same record that carries the bad
                              // field, and set before the lanes are hit, so the hits come after
                              // both.
                              chip.on = true;
                              b.setDrumChip(withField(chip, field, v));
                              for (int lane = 0; lane < mix::kDrumLanes; ++lane)
                                  b.triggerDrum(lane, b.currentTime(), 0.9);
                          }});
    }
    using ChipSettings = synths::ChipSettings;
    for (auto [field, name] : {std::pair{&ChipSettings::speed, "speed"}, std::pair{&ChipSettings::vibrato, "vibrato"},
                               std::pair{&ChipSettings::bits, "bits"}, std::pair{&ChipSettings::rate, "rate"},
                               std::pair{&ChipSettings::steps, "steps"}, std::pair{&ChipSettings::width, "width"}}) {
        points.push_back({std::string("slot host chip ") + name, [field = field](EngineBridge& b, double v) {
                              ChipSettings chip;
                              chip.on = true;
                              chip.arp = 1;
                              for (int slot = 0; slot < EngineBridge::kSlots; ++slot) {
                                  // Goes to the slot's synth directly, not through a bridge
                                  // setter. No new note is needed, since BusyEngine's chords are
                                  // still held on the slots.
                                  b.slotSynth(slot)->setChip(withField(chip, field, v));
                              }
                          }});
    }
    using ReverbSettings = synths::ReverbSettings;
    for (auto [field, name] : {std::pair{&ReverbSettings::size, "size"}, std::pair{&ReverbSettings::decay, "decay"},
                               std::pair{&ReverbSettings::mix, "mix"}}) {
        points.push_back({std::string("slot host reverb ") + name, [field = field](EngineBridge& b, double v) {
                              ReverbSettings reverb;
                              reverb.on = true;
                              for (int slot = 0; slot < EngineBridge::kSlots; ++slot) {
                                  b.slotSynth(slot)->setReverb(withField(reverb, field, v));
                              }
                          }});
    }
    points.push_back({"update", [](EngineBridge& b, double v) { b.update(v); }});
    points.push_back({"engine parameter", [](EngineBridge& b, double v) {
                          for (int slot = 0; slot < EngineBridge::kSlots; ++slot) {
                              // Queues the value for each parameter id in the table of each engine
                              // the slot lists, not just of the one selectEngine chose.
                              for (auto& engine : b.slotSynth(slot)->engines()) {
                                  for (const synths::ParamInfo& param : engine->paramTable())
                                      engine->queueParam(param.id, v);
                              }
                          }
                      }});
    return points;
}

class EngineIoValues : public ::testing::TestWithParam<EntryPoint> {};

// Each bad value gets a fresh BusyEngine, so damage done by one cannot hide or cause a failure of
// the next. The order is the point: render until the engine sounds, make the bad call, schedule
// new hits, then check what is rendered from there on.
TEST_P(EngineIoValues, NoValueMakesTheOutputNonFinite) {
    const EntryPoint& point = GetParam();
    const int quanta = test::quantaFor(0.15, kSampleRate);
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(point.name + " " + bad.name);
        BusyEngine busy;
        test::renderEngine(*busy.engine, 4);
        point.send(busy.bridge, bad.value);
        // The new hits fall 0.05 s after the bad call, well inside the 0.15 s rendered next, so
        // the check also covers drums that start after it and not just tails.
        busy.hitEveryLane(busy.bridge.currentTime() + 0.05);
        const test::StereoRender out = test::renderEngine(*busy.engine, quanta);
        EXPECT_TRUE(test::signal::allFinite(out.left) && test::signal::allFinite(out.right));
    }
}

// GoogleTest accepts only letters, digits and underscores here, so "setEcho 2" becomes
// "setEcho_2". Names must still differ after that, since duplicates are rejected when the tests
// are registered.
std::string testName(const ::testing::TestParamInfo<EntryPoint>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Each of the 122 entries becomes a test of its own, which runs through the six bad values.
INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, EngineIoValues, ::testing::ValuesIn(entryPoints()), testName);

// A NaN scheduled on the instrument master once poisoned nearly every later
// quantum; now the call is refused and the master keeps its value.
TEST(EngineIoValuesRule, NonFiniteAutomationLeavesTheGainAsItWas) {
    for (AutomationKind kind : {AutomationKind::SetNow, AutomationKind::SetValueAtTime, AutomationKind::SetTargetAtTime,
                                AutomationKind::LinearRamp}) {
        // Just NaN and the two infinities: the huge values are finite, so this rule does not speak
        // of them.
        for (const BadValue& bad : {kBadValues[0], kBadValues[1], kBadValues[2]}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " " + bad.name);
            BusyEngine busy;
            busy.bridge.automate(AutomationTarget::InstrumentMaster, 0, kind, bad.value, 0.0, 0.01);
            // 0.1 s is ten of the time constants passed above, long enough for an accepted target
            // to show in the gain.
            test::renderEngine(*busy.engine, test::quantaFor(0.1, kSampleRate));
            // The comparison is exact because the gain must not have moved from 1 at all. A NaN
            // would fail it too, as it equals nothing.
            EXPECT_EQ(busy.engine->instrumentMaster->gain.intrinsicValue(), 1.0f);
        }
    }
}

}  // namespace
}  // namespace lr8::app
