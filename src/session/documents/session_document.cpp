#include "session/documents/session_document.h"

#include <cmath>

#include "json/value_budget.h"
#include "model/kinds.h"
#include "model/scale_snap.h"
#include "model/storage/json_members.h"
#include "model/storage/pattern_json.h"
#include "session/lyrane.h"
#include "session/runtime/standard_error.h"

namespace lr8::app {

std::string sessionStorageKey() { return Lyrane::settingKey(Lyrane::kSessionName); }

std::string unreadableSessionKey(int copy) {
    std::string key = sessionStorageKey() + ".unreadable";
    if (copy > 0) key += "." + std::to_string(copy);
    return key;
}

std::optional<model::PatternSet> readPatternList(const json::Value* value, model::NoteReading& reading,
                                                 const files::PageSet& shown, std::vector<std::string>& notesLeftOut) {
    if (!value || value->kind != json::Value::Array || value->items.size() != model::kStepCount) return std::nullopt;
    model::PatternSet read;
    read.reserve(model::kStepCount);
    for (int k = 0; k < model::kStepCount; ++k) {
        const json::Value& entry = value->items[static_cast<std::size_t>(k)];
        model::PatternPtr pattern = model::makePattern(k);
        if (!json::isObject(entry) || !model::patternFromJson(entry, *pattern, reading)) return std::nullopt;
        files::addNotesLeftOutLines(notesLeftOut, shown.place(static_cast<std::size_t>(k) + 1), reading.takeLeftOut());
        read.push_back(std::move(pattern));
    }
    return read;
}

bool readPatternList(const json::Value* value, model::PatternSet& list) {
    json::ValueBudget budget;
    model::NoteReading reading(budget);
    std::vector<std::string> notesLeftOut;
    std::optional<model::PatternSet> read = readPatternList(value, reading, files::PageSet{}, notesLeftOut);
    if (!read) return false;
    list = std::move(*read);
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
        const json::Value written = model::patternToJson(*taken, false);
        taken.reset();  // its notes go before the pattern's are made again
        model::patternFromJson(written, *pattern);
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

namespace {

// The lists a session document's slots hold, read as readSession would read
// them, each pattern parsed on the document's budget; the notes the lists
// leave out past their bound are said in `notesLeftOut`, each slot named by
// its role in `slots` (the document keeps none the reader takes).
SessionPatternLists documentPatternLists(const json::Value& document, json::ValueBudget& budget,
                                         const std::array<Slot, Lyrane::kSlots>& slots,
                                         std::vector<std::string>& notesLeftOut) {
    SessionPatternLists lists;
    const json::Value* stored = document.kind == json::Value::Object ? document.find("slots") : nullptr;
    if (!stored || stored->kind != json::Value::Array) return lists;
    model::NoteReading reading(budget);
    for (std::size_t n = 0; n < lists.size() && n < stored->items.size(); ++n) {
        const json::Value& entry = stored->items[n];
        if (entry.kind != json::Value::Object) continue;
        const auto shown = [&](std::size_t set) { return files::PageSet{slots[n].role, static_cast<int>(n) + 1, set}; };
        lists[n].original = readPatternList(entry.find("song"), reading, shown(0), notesLeftOut);
        const json::Value* sets = entry.find("sets");
        if (!sets || sets->kind != json::Value::Object) continue;
        lists[n].captured = readPatternList(sets->find("captured"), reading, shown(1), notesLeftOut);
        lists[n].build = readPatternList(sets->find(model::kBuildListMember), reading, shown(2), notesLeftOut);
    }
    return lists;
}

}  // namespace

bool Lyrane::loadSession() {
    // The patterns are most of a large session: each is kept as its text and
    // read on its own, so that only one of them is ever a tree at a time. A
    // session whose trees outgrow the budget is set aside as one that does
    // not read.
    static const json::TextParts patterns = {.deferred = {{"slots", "*", "song", "*"},
                                                          {"slots", "*", "sets", "captured", "*"},
                                                          {"slots", "*", "sets", model::kBuildListMember, "*"}}};
    const std::optional<std::string> text = storage->get(sessionStorageKey());
    if (!text) return false;
    json::Value document;
    json::ValueBudget budget;
    if (json::parseJson(*text, document, nullptr, patterns, budget)) {
        std::vector<std::string> notesLeftOut;
        SessionPatternLists lists = documentPatternLists(document, budget, slots, notesLeftOut);
        if (!budget.spent() && readSession(document, &lists)) {
            // The session reader keeps no report: this is said only here.
            notesLeftOut.insert(notesLeftOut.end(), notesLeftOutOnLoad.begin(), notesLeftOutOnLoad.end());
            for (const std::string& leftOut : notesLeftOut) tellStandardError("The stored session: " + leftOut + ".");
            return true;
        }
    }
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
