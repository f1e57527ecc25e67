#include <algorithm>
#include <array>
#include <cmath>

#include "json/number_text.h"
#include "model/kinds.h"
#include "model/player/step_player.h"
#include "session/lyrane.h"

// The registry of automatable parameters and the lane list: which knobs may
// be recorded, which have a lane, its mode and colour, and the lane values the
// panel edits in the patterns in view.
namespace lr8::app {

namespace {

struct AutomatableRow {
    const char* id;
    const char* group;
    const char* label;
};

// The LIST menu's parameters in the order they are offered.
constexpr std::array<AutomatableRow, 16> kAutomatable = {{
    {"knobPitchBend", "PERF", "BEND"},
    {"knobModWheel", "PERF", "MOD WHEEL"},
    {"knobDrumEchoDiv", "DRUM DELAY", "DIV"},
    {"knobDrumEchoFb", "DRUM DELAY", "FDBK"},
    {"knobDrumEchoTone", "DRUM DELAY", "TONE"},
    {"knobDrumEchoWow", "DRUM DELAY", "WOW"},
    {"knobDrumEchoWet", "DRUM DELAY", "WET"},
    {"knobDrumEchoOn", "DRUM DELAY", "ON"},
    {"knobPadToneX", "TONE", "DARK / BRIGHT"},
    {"knobPadToneY", "TONE", "SOFT / HARD"},
    {"knobPadSpaceX", "SPACE", "DRY / WET"},
    {"knobPadSpaceY", "SPACE", "NARROW / WIDE"},
    {"knobPadMotionX", "MOTION", "STILL / MOVING"},
    {"knobPadMotionY", "MOTION", "SLOW / FAST"},
    {"knobPadShapeX", "SHAPE", "SHORT / LONG"},
    {"knobPadShapeY", "SHAPE", "SOFT / SHARP"},
}};

constexpr double kHueSpacing = 40;
constexpr double kHueStep = 47;
constexpr int kHueMoves = 24;

bool isPatternNumber(double n) { return n >= 1 && n <= 16; }

// Whether hue x lies within the spacing of a lane's hue, round the circle.
bool huesClash(double x, const std::vector<LaneInfo>& lanes) {
    return std::any_of(lanes.begin(), lanes.end(), [x](const LaneInfo& lane) {
        return std::fabs(std::fmod(x - lane.hue + 540, 360) - 180) < kHueSpacing;
    });
}

}  // namespace

void Lyrane::registerAutomatableParams() {
    for (const AutomatableRow& row : kAutomatable) registerAutomatable(row.id, row.label, row.group);
}

void Lyrane::registerAutomatable(const std::string& id, const std::string& label, const std::string& group) {
    Param* param = findParam(id);
    if (!param) return;
    const bool fresh = automatableParams.count(id) == 0;
    automatableParams[id] = {id, label, group, group + " " + label, param};
    // A second registration renames the entry; wrapping again would record
    // every move twice.
    if (!fresh) return;
    automatableIds.push_back(id);
    wrapForLanes(*param);
}

void Lyrane::wrapForLanes(Param& param) {
    // The parameter is looked up on every change rather than captured, so
    // the wrapper can never reach a parameter object that is gone.
    param.onChange = [this, id = param.id, previous = std::move(param.onChange)](double value) {
        if (previous) previous(value);
        recordParamMove(id, findParam(id), value);
    };
}

LaneInfo* Lyrane::findLane(const std::string& id) {
    const auto it = std::find_if(lanes.begin(), lanes.end(), [&](const LaneInfo& lane) { return lane.id == id; });
    return it == lanes.end() ? nullptr : &*it;
}

bool Lyrane::addLane(const std::string& id) {
    if (automatableParams.count(id) == 0 || findLane(id)) return false;
    double hue = std::floor(random() * 360);
    for (int move = 0; move < kHueMoves && huesClash(hue, lanes); ++move) hue = std::fmod(hue + kHueStep, 360);
    lanes.push_back({id, model::kLaneStep, 0, hue, "hsl(" + json::numberToString(hue) + ", 72%, 62%)"});
    hooks->lanesChanged();
    return true;
}

void Lyrane::removeLane(const std::string& id) {
    const auto it = std::find_if(lanes.begin(), lanes.end(), [&](const LaneInfo& lane) { return lane.id == id; });
    if (it == lanes.end()) return;
    lanes.erase(it);
    // Only the patterns in view lose the values; other sets and slots keep
    // them for a lane added again later.
    for (const model::PatternPtr& pattern : *viewList) {
        if (pattern->hasAutomation) pattern->removeAutomationLane(id);
    }
    hooks->lanesChanged();
}

void Lyrane::toggleLaneMode(const std::string& id) {
    if (LaneInfo* lane = findLane(id)) {
        lane->mode = lane->mode == model::kLaneSmooth ? model::kLaneStep : model::kLaneSmooth;
    }
    hooks->lanesChanged();
}

void Lyrane::setParamArmed(const std::string& id, bool on) {
    if (!on) {
        armedParams.erase(id);
        return;
    }
    armedParams.insert(id);
    const auto it = automatableParams.find(id);
    if (it != automatableParams.end()) recordParamMove(id, it->second.param, it->second.param->value);
}

void Lyrane::setLaneStep(const std::string& id, double n, int step, double value) {
    if (!findLane(id) || !isPatternNumber(n) || step < 0 || step > 15) return;
    model::Pattern* pattern = model::patternAt(*viewList, n);
    if (!pattern) return;
    pattern->automationLane(id)[static_cast<std::size_t>(step)] = {value, true};
    hooks->laneValuesChanged(id, false);
}

void Lyrane::clearLaneInPattern(const std::string& id, double n) {
    if (!findLane(id) || !isPatternNumber(n)) return;
    model::Pattern* pattern = model::patternAt(*viewList, n);
    if (!pattern) return;
    if (pattern->hasAutomation) pattern->removeAutomationLane(id);
    hooks->laneValuesChanged(id, false);
}

double Lyrane::lanePatternNumber() const {
    return play && (nextChain || followPlayback) ? play->cursor.pattern : editingSeq;
}

}  // namespace lr8::app
