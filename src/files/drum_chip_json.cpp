/*
 * Writes and reads the CHIP block under the same four keys, so the two functions must change
 * together.
 */
#include "files/drum_chip_json.h"

#include "files/json_fields.h"

namespace lr8::files {

json::Value drumChipToJson(const mix::DrumChip& chip) {
    json::Value o = json::Value::object();
    o.set("on", chip.on);
    o.set("era", json::jsonNumber(chip.era));
    o.set("bits", json::jsonNumber(chip.bits));
    o.set("rate", json::jsonNumber(chip.rate));
    return o;
}

mix::DrumChip drumChipFromJson(const json::Value& value) {
    mix::DrumChip chip;
    if (value.kind != json::Value::Object) return chip;
    // The chip's own default goes in as the fallback, so a missing or mistyped member leaves that
    // field as constructed.
    chip.on = readBoolMember(value, "on", chip.on);
    chip.era = readUnitNumber(value, "era", chip.era);
    chip.bits = readUnitNumber(value, "bits", chip.bits);
    chip.rate = readUnitNumber(value, "rate", chip.rate);
    return chip;
}

}  // namespace lr8::files
