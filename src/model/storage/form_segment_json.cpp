/*
 * Converts one FORM position between a FormSegment and a JSON object. Writing leaves out optional
 * members that are unset, zero, false or empty, so a plain entry stays small. Reading is strict
 * about at and kind, where a bad value rejects the whole entry, and lenient about src and vary,
 * where a bad value falls back and the entry still loads. Both position numbers pass through
 * positionIn before they become integers.
 */
#include "model/storage/form_segment_json.h"

#include <algorithm>
#include <cmath>

#include "model/storage/chaos_state_json.h"
#include "model/storage/json_members.h"

namespace lr8::model {

using json::jsonNumber;
using json::Value;

namespace {

Value curveToJson(const std::vector<double>& curve) {
    Value array = jsonArray();
    for (double point : curve) array.push(jsonNumber(point));
    return array;
}

std::vector<double> curveFromJson(const Value* value) {
    std::vector<double> curve;
    if (!value || value->kind != Value::Array) return curve;
    for (const Value& element : value->items) {
        // An element that is no number still takes its place as 0, so the points after it keep
        // their index: [0.5, null, 3] reads as 0.5, 0, 1.
        curve.push_back(element.kind == Value::Number ? std::clamp(element.number, -1.0, 1.0) : 0.0);
    }
    return curve;
}

// A position number truncated toward zero when it lies in lo..hi. The range
// test comes before the conversion, so NaN, infinities and huge numbers never
// reach the int.
std::optional<std::int32_t> positionIn(double number, double lo, double hi) {
    // Truncation comes before the range test, so fractions count by their whole part: for 1..16,
    // 16.9 passes as 16, while 0.9 becomes 0 and is refused.
    const double whole = std::trunc(number);
    if (!(whole >= lo && whole <= hi)) return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

FormVary varyFromJson(const Value& object) {
    FormVary vary;
    if (const Value* set = object.find("set")) chaosSettingsFromJson(*set, vary.set);
    vary.seed = numberMember(object, "seed", vary.seed);
    const Value* walk = object.find("walk");
    if (walk && walk->kind == Value::Bool) vary.walk = walk->boolean;
    vary.energy = curveFromJson(object.find("energy"));
    vary.groove = curveFromJson(object.find("groove"));
    return vary;
}

}  // namespace

Value formEntryToJson(const FormSegment& segment) {
    Value object = Value::object();
    object.set("at", Value(static_cast<double>(segment.at)));
    object.set("kind", Value(segment.kind));
    if (segment.src > 0) object.set("src", Value(static_cast<double>(segment.src)));
    if (segment.seed) object.set("seed", jsonNumber(*segment.seed));
    if (segment.prob) object.set("prob", jsonNumber(*segment.prob));
    if (segment.dir) object.set("dir", jsonNumber(*segment.dir));
    if (segment.vary) {
        const FormVary& vary = *segment.vary;
        Value varyObject = Value::object();
        varyObject.set("set", chaosSettingsToJson(vary.set));
        varyObject.set("seed", jsonNumber(vary.seed));
        if (vary.walk) varyObject.set("walk", Value(true));
        if (!vary.energy.empty()) varyObject.set("energy", curveToJson(vary.energy));
        if (!vary.groove.empty()) varyObject.set("groove", curveToJson(vary.groove));
        object.set("vary", std::move(varyObject));
    }
    return object;
}

bool formEntryFromJson(const Value& value, FormSegment& segment) {
    if (value.kind != Value::Object) return false;
    const Value* at = value.find("at");
    const Value* kind = value.find("kind");
    if (!at || at->kind != Value::Number || !kind || kind->kind != Value::String) return false;
    if (kind->text != "plain" && kind->text != "playback") return false;
    const auto position = positionIn(at->number, 1, 16);
    if (!position) return false;

    // Built apart from the target, so a member missing from the JSON ends at its default instead
    // of keeping what the target held before.
    FormSegment fresh;
    fresh.at = *position;
    fresh.kind = kind->text;
    const Value* src = value.find("src");
    // Unlike at, a src out of range does not reject the entry but becomes 0: 17 gives 0, 16.5
    // gives 16.
    if (src && src->kind == Value::Number) fresh.src = positionIn(src->number, 0, 16).value_or(0);
    const Value* vary = value.find("vary");
    if (vary && vary->kind == Value::Object) fresh.vary = varyFromJson(*vary);
    segment = std::move(fresh);
    return true;
}

}  // namespace lr8::model
