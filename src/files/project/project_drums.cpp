/*
 * Converts the drum block between its JSON form and ProjectDocument::Drums. Writer and reader walk
 * the same two field tables, so a number added to a table is both written and read. Reading starts
 * from a full copy of the defaults and lays the file's members over it, so what the file lacks
 * keeps its default. Problems go to the load report as warnings and do not stop the reading.
 */
#include "files/project/project_drums.h"

#include <utility>

#include "files/project/project_fields.h"
#include "json/object_builder.h"

namespace lr8::files {

namespace {

// Ties a JSON key to the record member it stands for. The pointer to member lets one loop serve
// all the numbers of a table, in both directions.
template <typename Record>
struct NumberField {
    const char* key;
    double Record::*field;
};

constexpr NumberField<mix::DrumLaneMix> kMixFields[] = {
    {"level", &mix::DrumLaneMix::level}, {"tune", &mix::DrumLaneMix::tune}, {"tone", &mix::DrumLaneMix::tone},
    {"decay", &mix::DrumLaneMix::decay}, {"send", &mix::DrumLaneMix::send},
};

// The FM voice's numbers after "algo", in the writer's order.
constexpr NumberField<mix::DrumVoice> kVoiceFields[] = {
    {"pEnv", &mix::DrumVoice::pEnv},   {"pTime", &mix::DrumVoice::pTime}, {"ratio", &mix::DrumVoice::ratio},
    {"fmAmt", &mix::DrumVoice::fmAmt}, {"fmDec", &mix::DrumVoice::fmDec}, {"fb", &mix::DrumVoice::fb},
    {"warp", &mix::DrumVoice::warp},   {"noise", &mix::DrumVoice::noise}, {"dec", &mix::DrumVoice::dec},
    {"drive", &mix::DrumVoice::drive}, {"blend", &mix::DrumVoice::blend},
};

// The voice's engine is not written; readVoice sets it to Fm when it finds "fm".
json::Value voiceToJson(const ProjectDocument::DrumLane& lane) {
    json::Value params = json::Value::object();
    for (const auto& f : kMixFields) params.set(f.key, json::jsonNumber(lane.mix.*f.field));
    json::Value fm = json::Value::object();
    fm.set("algo", static_cast<double>(lane.voice.algo));
    for (const auto& f : kVoiceFields) fm.set(f.key, json::jsonNumber(lane.voice.*f.field));
    json::Value voice = json::Value::object();
    voice.set("params", std::move(params));
    voice.set("fm", std::move(fm));
    voice.set("mute", jsonBool(lane.mute));
    voice.set("solo", jsonBool(lane.solo));
    return voice;
}

// Expects lane to hold the defaults already, since fields that are missing are left alone. The
// separate defaults are needed for algo, which is overwritten before its range is checked.
void readVoice(const json::Value& voice, const std::string& path, const ProjectDocument::DrumLane& defaults,
               ProjectDocument::DrumLane& lane, LoadReport& report) {
    if (const json::Value* params = readObject(report, voice, "params", path)) {
        for (const auto& f : kMixFields) {
            readNumber(report, *params, f.key, lane.mix.*f.field, path + ".params");
        }
    }
    if (const json::Value* fm = readObject(report, voice, "fm", path)) {
        const std::string fmPath = path + ".fm";
        readInt(report, *fm, "algo", lane.voice.algo, fmPath);
        for (const auto& f : kVoiceFields) readNumber(report, *fm, f.key, lane.voice.*f.field, fmPath);
        lane.voice.engine = mix::DrumEngine::Fm;
        // The value has been rounded by now: 3.4 was stored as 3 and is accepted, while 3.5 became
        // 4 and falls back to the default.
        if (lane.voice.algo < 0 || lane.voice.algo > 3) {
            report.addWarning(fmPath + ".algo: out of range, default used");
            lane.voice.algo = defaults.voice.algo;
        }
    }
    readBool(report, voice, "mute", lane.mute, path);
    readBool(report, voice, "solo", lane.solo, path);
}

// The keys in the map at entry are the known parameters. Another key is reported and not added, so
// the defaults have to list each parameter a file may set.
void readEcho(const json::Value& echo, std::map<std::string, double>& map, LoadReport& report) {
    for (const json::Member& member : echo.members) {
        auto entry = map.find(member.key);
        if (entry == map.end()) {
            report.addWarning("music.drums.echo." + member.key + ": unknown, left out");
        } else if (member.value.kind == json::Value::Number) {
            entry->second = member.value.number;
        }
    }
    // Files from before the echo switch carried only the wet level.
    auto wet = map.find(kDrumEchoWet);
    // A file that carries the switch keeps its own choice. The level tested is the one after
    // merging: without the switch, a wet level of 30 turns the echo on, and 0 leaves the switch as
    // the defaults have it.
    if (echo.find(kDrumEchoOn) == nullptr && wet != map.end() && wet->second > 0) {
        map[kDrumEchoOn] = 1;
    }
}

}  // namespace

json::Value projectDrumsToJson(const ProjectDocument::Drums& drums) {
    json::Value out = json::Value::object();
    json::Value mix = json::Value::object();
    mix.set("volume", json::jsonNumber(drums.volume));
    mix.set("mute", jsonBool(drums.mute));
    mix.set("solo", jsonBool(drums.solo));
    out.set("mix", std::move(mix));
    json::Value voices = json::Value::object();
    for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
        voices.set(model::kDrumLaneIds[lane], voiceToJson(drums.lanes[lane]));
    }
    out.set("voices", std::move(voices));
    json::Value echo = json::Value::object();
    json::ObjectBuilder echoMembers(echo);
    for (const auto& [id, value] : drums.echo) echoMembers.set(id, json::jsonNumber(value));
    out.set("echo", std::move(echo));
    out.set("kit", jsonString(drums.kit));
    // Without an object the key is left out, and the reader then keeps the default chip.
    if (drums.chip.kind == json::Value::Object) out.set("chip", drums.chip);
    return out;
}

void projectDrumsFromJson(const json::Value* drums, const ProjectDocument::Drums& defaults, ProjectDocument::Drums& out,
                          LoadReport& report) {
    // The copy comes before the null check, so out is complete even when the block is absent.
    out = defaults;
    if (drums == nullptr) {
        report.addWarning("music.drums: missing, default used");
        return;
    }
    const std::string path = "music.drums";
    if (const json::Value* mix = readObject(report, *drums, "mix", path)) {
        readNumber(report, *mix, "volume", out.volume, path + ".mix");
        readBool(report, *mix, "mute", out.mute, path + ".mix");
        readBool(report, *mix, "solo", out.solo, path + ".mix");
    }
    if (const json::Value* voices = readObject(report, *drums, "voices", path)) {
        // Lanes are looked up by id, so their order in the file does not matter, and a key that is
        // no lane id is passed over without a warning.
        for (int lane = 0; lane < model::kDrumLaneCount; ++lane) {
            const std::string lanePath = path + ".voices." + model::kDrumLaneIds[lane];
            const json::Value* voice = voices->find(model::kDrumLaneIds[lane]);
            if (voice == nullptr) {
                report.addWarning(lanePath + ": missing, default used");
            } else if (voice->kind == json::Value::Object) {
                readVoice(*voice, lanePath, defaults.lanes[lane], out.lanes[lane], report);
            }
        }
    }
    readText(report, *drums, "kit", out.kit, path);
    if (const json::Value* chip = drums->find("chip"); chip != nullptr && chip->kind == json::Value::Object) {
        out.chip = *chip;
    }
    if (const json::Value* echo = readObject(report, *drums, "echo", path)) readEcho(*echo, out.echo, report);
}

}  // namespace lr8::files
