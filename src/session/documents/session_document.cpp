#include "session/documents/session_document.h"

#include <cmath>

#include "model/kinds.h"
#include "model/storage/json_members.h"
#include "model/storage/pattern_json.h"
#include "session/lyrane.h"
#include "model/scale_snap.h"

namespace lr8::app {

std::string sessionStorageKey() { return Lyrane::settingKey(Lyrane::kSessionName); }

std::string unreadableSessionKey(int copy) {
    std::string key = sessionStorageKey() + ".unreadable";
    if (copy > 0) key += "." + std::to_string(copy);
    return key;
}

bool readPatternList(const json::Value* value, model::PatternSet& list) {
    if (!value || value->kind != json::Value::Array || value->items.size() != model::kStepCount) return false;
    model::PatternSet read;
    read.reserve(model::kStepCount);
    for (int k = 0; k < model::kStepCount; ++k) {
        const json::Value& entry = value->items[static_cast<std::size_t>(k)];
        model::PatternPtr pattern = model::makePattern(k);
        if (!json::isObject(entry) || !model::patternFromJson(entry, *pattern)) return false;
        read.push_back(std::move(pattern));
    }
    list = std::move(read);
    return true;
}

std::optional<model::PatternSet> storedPatternList(model::PatternSet&& list) {
    if (list.size() != static_cast<std::size_t>(model::kStepCount)) return std::nullopt;
    model::PatternSet read;
    read.reserve(list.size());
    for (int k = 0; k < model::kStepCount; ++k) {
        model::PatternPtr& taken = list[static_cast<std::size_t>(k)];
        if (!taken) return std::nullopt;
        model::PatternPtr pattern = model::makePattern(k);
        model::patternFromJson(model::patternToJson(*taken, false), *pattern);
        taken.reset();
        read.push_back(std::move(pattern));
    }
    return read;
}

void takePatternList(std::optional<model::PatternSet>* handed, const json::Value* value, model::PatternSet& list) {
    if (!handed) {
        readPatternList(value, list);
    } else if (*handed) {
        list = std::move(**handed);
        handed->reset();
    }
}

namespace {

bool stepGridHoldsNoNote(const model::PatternPart& part) {
    for (double step : part.steps) {
        if (step != model::kStepTie && step != model::kStepRest) return false;
    }
    return true;
}

}  // namespace

void migratePatternScales(model::PatternSet& list) {
    for (const model::PatternPtr& pattern : list) {
        if (!pattern) continue;
        model::PatternPart& part = pattern->part;
        if (part.scale == 0 || !model::findScale(part.scale) || !stepGridHoldsNoNote(part)) continue;
        for (const model::NotePtr& note : part.notes) {
            if (note) note->p = model::snapToScale(note->p, part.scale);
        }
        part.scale = 0;
    }
}

bool boolMember(const json::Value& object, const char* name, bool fallback) {
    const json::Value* member = object.kind == json::Value::Object ? object.find(name) : nullptr;
    return member && member->kind == json::Value::Bool ? member->boolean : fallback;
}

std::string stringMember(const json::Value& object, const char* name, const std::string& fallback) {
    const json::Value* member = object.kind == json::Value::Object ? object.find(name) : nullptr;
    return member && member->kind == json::Value::String ? member->text : fallback;
}

std::optional<double> usableNumber(const json::Value& object, const char* name) {
    const json::Value* member = object.kind == json::Value::Object ? object.find(name) : nullptr;
    if (!member || member->kind != json::Value::Number || !std::isfinite(member->number)) return std::nullopt;
    return member->number;
}

bool Lyrane::loadSession() {
    // The patterns are most of a large session: each is kept as its text and
    // read on its own, so that only one of them is ever a tree at a time.
    static const json::DeferredPaths patterns = {{"slots", "*", "song", "*"},
                                                 {"slots", "*", "sets", "captured", "*"},
                                                 {"slots", "*", "sets", model::kBuildListMember, "*"}};
    const std::optional<std::string> text = storage->get(sessionStorageKey());
    if (!text) return false;
    json::Value document;
    if (json::parseJson(*text, document, nullptr, patterns) && readSession(document)) return true;
    keepUnreadableSession(*text);
    return false;
}

// The next save would overwrite a session the user may still want: its text
// goes under the first free keep-aside key (a copy already kept is not kept
// twice), and the shell hears of it.
void Lyrane::keepUnreadableSession(const std::string& text) {
    for (int copy = 0;; ++copy) {
        const std::string key = unreadableSessionKey(copy);
        const std::optional<std::string> kept = storage->get(key);
        if (kept && *kept != text) continue;
        if (!kept) storage->set(key, text);
        hooks->sessionUnreadable(key);
        return;
    }
}

void Lyrane::saveSession() {
    if (loadingSounds) return;
    json::Value value = sessionValue();
    if (sessionSink) {
        sessionSink(std::move(value));
    } else {
        saveSetting(kSessionName, json::stringifyJson(value, 0));
    }
}

}  // namespace lr8::app
