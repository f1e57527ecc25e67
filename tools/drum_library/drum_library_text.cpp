/*
 * Turns the beat and kit tables into the JSON texts of the library, checking them on the way. Each
 * beat becomes one line, its lanes gathered by laneObject; each kit spans several lines, which
 * kitText pieces together from separately stringified parts. Both kinds end in lines(), which sets
 * the brackets and commas. A broken rule throws out of the whole call through require, so a caller
 * gets either a complete text or none.
 */
#include <stdexcept>

#include "json/value.h"
#include "model/drum_lanes.h"
#include "tools/drum_library/drum_library.h"

namespace lr8::tools {
namespace {

// The message reads "<name>: <what>", so the table entry at fault can be found from the exception
// alone.
void require(bool ok, const std::string& what, const char* name) {
    if (!ok) throw std::invalid_argument(std::string(name) + ": " + what);
}

bool isLaneText(const std::string& steps) {
    return steps.size() == 16 && steps.find_first_not_of("Xxo.") == std::string::npos;
}

// The beat's lanes in lane order (BD .. RD), whatever order the table wrote them in.
json::Value laneObject(const Beat& beat) {
    // A null entry means the beat has not named that lane; a lane of nothing but rests is still
    // non-null and gets written.
    std::array<const char*, model::kDrumLaneCount> byLane{};
    for (const BeatLane& lane : beat.lanes) {
        const int l = model::drumLaneIndex(lane.id);
        // This check has to come first: a negative index must not reach byLane below.
        require(l >= 0, std::string("unknown lane ") + lane.id, beat.name);
        require(byLane[l] == nullptr, std::string("lane twice ") + lane.id, beat.name);
        require(isLaneText(lane.steps), std::string("lane text ") + lane.id, beat.name);
        byLane[l] = lane.steps;
    }
    require(byLane[0] != nullptr, "no BD", beat.name);
    json::Value lanes = json::Value::object();
    for (int l = 0; l < model::kDrumLaneCount; ++l) {
        if (byLane[l]) lanes.set(model::kDrumLaneIds[l], byLane[l]);
    }
    return lanes;
}

// One element per line between the brackets: the texts stay readable and a
// change to one beat or kit lane shows as a one-line diff.
std::string lines(const std::vector<std::string>& items, const char* open, const char* close) {
    std::string out = open;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += items[i];
        // The last item gets no comma, as JSON allows none there: items a and b between "[\n" and
        // "]\n" give "[\na,\nb\n]\n".
        out += i + 1 < items.size() ? ",\n" : "\n";
    }
    return out + close;
}

json::Value kitLaneValue(const KitLane& k) {
    json::Value params = json::Value::object();
    params.set("level", k.level);
    params.set("tune", k.tune);
    params.set("tone", k.tone);
    params.set("decay", k.decay);
    params.set("send", k.send);
    json::Value fm = json::Value::object();
    fm.set("algo", static_cast<double>(k.algo));
    const std::pair<const char*, double> fmValues[] = {
        {"pEnv", k.pEnv}, {"pTime", k.pTime}, {"ratio", k.ratio}, {"fmAmt", k.fmAmt},
        {"fmDec", k.fmDec}, {"fb", k.fb},     {"warp", k.warp},   {"noise", k.noise},
        {"dec", k.dec},   {"drive", k.drive}, {"blend", k.blend}};
    for (const auto& [name, value] : fmValues) fm.set(name, value);
    json::Value lane = json::Value::object();
    lane.set("params", std::move(params));
    lane.set("fm", std::move(fm));
    return lane;
}

std::string kitText(const Kit& kit) {
    // Kit lanes carry no id and are matched to kDrumLaneIds by position, so the count must be
    // right before the loop below indexes them.
    require(kit.lanes.size() == model::kDrumLaneCount, "needs eleven lanes", kit.name);
    json::Value head = json::Value::object();
    head.set("name", kit.name);
    head.set("about", kit.about);
    std::string text = json::stringifyJson(head, 0);
    text.pop_back();  // reopen the object for the voices, one lane per line
    std::vector<std::string> voices;
    for (int l = 0; l < model::kDrumLaneCount; ++l) {
        voices.push_back(" \"" + std::string(model::kDrumLaneIds[l]) +
                         "\":" + json::stringifyJson(kitLaneValue(kit.lanes[l]), 0));
    }
    json::Value echo = json::Value::object();
    echo.set("knobDrumEchoWet", kit.echoWet);
    // The "}" given to lines() closes the voices; the last one closes the kit object that pop_back
    // reopened.
    return text + ",\"voices\":" + lines(voices, "{\n", "}") +
           ",\"echo\":" + json::stringifyJson(echo, 0) + "}";
}

}  // namespace

std::string drumBeatsText(const std::vector<Beat>& beats) {
    std::vector<std::string> items;
    for (const Beat& beat : beats) {
        json::Value v = json::Value::object();
        v.set("style", beat.style);
        v.set("name", beat.name);
        v.set("bpm", static_cast<double>(beat.bpm));
        v.set("lanes", laneObject(beat));
        items.push_back(json::stringifyJson(v, 0));
    }
    return lines(items, "[\n", "]\n");
}

std::string drumKitsText(const std::vector<Kit>& kits) {
    std::vector<std::string> items;
    for (const Kit& kit : kits) items.push_back(kitText(kit));
    return lines(items, "[\n", "]\n");
}

}  // namespace lr8::tools
