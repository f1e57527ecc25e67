#include <algorithm>
#include <cmath>

#include "files/sound/pad_params.h"
#include "json/ecma_math.h"
#include "model/player/step_player.h"
#include "session/automation/lane_value.h"
#include "session/lyrane.h"

// Lanes at work on the clock: live moves and armed knobs are written at the
// playing step, and every lane sets its parameter at each step it plays.
namespace lr8::app {

using json::mathMax;
using json::mathMin;

namespace {

bool anySet(const model::AutomationPoints& points) {
    return std::any_of(points.begin(), points.end(), [](const model::AutomationPoint& p) { return p.set; });
}

}  // namespace

double Lyrane::laneClockMs() const { return std::floor(timers->base + timers->present()); }

void Lyrane::recordParamMove(const std::string& id, Param* param, double value) {
    if (applyingAutomation) return;
    // Set by the user (or a kit): what playback replaced is gone.
    paramsBeforePlayback.erase(id);
    // Neither playback nor a drum kit's echo settings are knob moves.
    if (applyingKit || !param) return;
    LaneInfo* lane = findLane(id);
    if (!lane) {
        // Only a character-pad axis gets its lane from a live move.
        if (!recording || !transportRunning() || !files::isPadParamId(id) || !addLane(id)) return;
        lane = findLane(id);
    }
    lane->lastMove = laneClockMs();
    if (!transportRunning()) return;
    if (!recording && armedParams.count(id) == 0) return;
    const auto index = model::stepIndex(play->cursor.step);
    if (!index || !(param->max > param->min)) return;

    const double n = play->cursor.pattern;
    model::Pattern* pattern = model::patternAt(*viewList, n);
    if (!pattern) return;
    model::AutomationPoints& points = pattern->automationLane(id);
    const bool wasEmpty = !anySet(points);
    // A NaN value stays NaN through the clamp.
    const model::AutomationPoint written{mathMin(mathMax((value - param->min) / (param->max - param->min), 0), 1),
                                         true};
    const bool moved = !model::samePoint(points[*index], written);
    points[*index] = written;
    if (n == lanePatternNumber()) {
        hooks->laneValuesChanged(id, wasEmpty);
    } else if (moved) {
        // No panel shows this pattern's lanes, but FORM renders them into
        // CAPTURED: the page works its FORM states out again only when told.
        // A held knob that writes what is there already tells nothing, so a
        // pass while it plays stays cheap.
        hooks->changed();
    }
}

void Lyrane::playLanes(double n, double step) {
    if (lanes.empty()) return;
    const double now = laneClockMs();
    const auto index = model::stepIndex(step);
    model::Pattern* pattern = model::patternAt(playedSet(slots[activeSlot]), n);
    if (!index || !pattern) return;
    const std::vector<LaneInfo> playing = lanes;
    for (const LaneInfo& lane : playing) {
        const auto entry = automatableParams.find(lane.id);
        if (entry == automatableParams.end()) continue;
        const model::AutomationPoints* points = pattern->findAutomationLane(lane.id);
        if (!points) continue;
        // For a while after the user moved the knob, the knob wins over the lane.
        if (recording && lane.lastMove != 0 && !std::isnan(lane.lastMove) && now - lane.lastMove < kLaneKnobPauseMs) {
            continue;
        }
        if (armedParams.count(lane.id) != 0) continue;
        const std::optional<double> v = laneValueAt(*points, lane.mode, static_cast<int>(*index));
        if (!v) continue;

        Param& param = *entry->second.param;
        if (playedSink) {
            PlayedEvent event;
            event.type = PlayedEvent::AutomationValue;
            event.slot = activeSlot;
            event.time = tickTime;
            event.velocity = *v;
            event.paramId = lane.id;
            playedSink(event);
        }
        if (!files::isPadParamId(lane.id)) paramsBeforePlayback.emplace(lane.id, param.value);
        applyingAutomation = true;
        param.set(param.min + (param.max - param.min) * *v);
        applyingAutomation = false;
        hooks->paramChanged(&param);
    }
}

void Lyrane::recordArmedParams() {
    const std::set<std::string> armed = armedParams;
    for (const std::string& id : armed) {
        const auto entry = automatableParams.find(id);
        if (entry != automatableParams.end()) recordParamMove(id, entry->second.param, entry->second.param->value);
    }
}

void Lyrane::playPadLanes(double n) {
    if (lanes.empty() || !(n >= 1 && n <= 16)) return;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slot == activeSlot || slots[slot].off) continue;
        const auto index = model::stepIndex(slotPlayStep(slot));
        model::Pattern* pattern = model::patternAt(playedSet(slots[slot]), n);
        if (!index || !pattern) continue;
        for (const LaneInfo& lane : lanes) {
            int pad = 0;
            int axis = 0;
            if (!files::parsePadParamId(lane.id, pad, axis)) continue;
            const model::AutomationPoints* points = pattern->findAutomationLane(lane.id);
            if (!points) continue;
            if (const auto v = laneValueAt(*points, lane.mode, static_cast<int>(*index))) {
                applyingAutomation = true;
                setPadPosition(slot, pad, axis, 2 * *v - 1);
                applyingAutomation = false;
            }
        }
    }
}

double Lyrane::valueBeforePlayback(const std::string& id) const {
    const auto before = paramsBeforePlayback.find(id);
    if (before != paramsBeforePlayback.end()) return before->second;
    const Param* param = findParam(id);
    return param ? param->value : 0.0;
}

files::Sound Lyrane::soundBeforePlayback(int slot) const {
    files::Sound sound = slots[slot].sound;
    for (const auto& [key, value] : padsBeforePlayback) {
        const auto& [padSlot, pad, axis] = key;
        if (padSlot == slot) (axis == 0 ? sound.pads[pad].x : sound.pads[pad].y) = value;
    }
    return sound;
}

}  // namespace lr8::app
