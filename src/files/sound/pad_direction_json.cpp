/*
 * Reads and writes the JSON block of one pad direction, and walks a tree of such blocks by pad and
 * direction word. A block is either a mirror mark or a list of targets; the writer puts out
 * exactly one of the two. The walker does not interpret the blocks but passes each to its visitor,
 * which can use readPadDirection to reject those that are not objects.
 */
#include "files/sound/pad_direction_json.h"

#include <algorithm>

#include "files/json_fields.h"
#include "model/storage/json_members.h"

namespace lr8::files {

namespace {

bool mirrorable(int direction) {
    return direction == synths::kPadLeft || direction == synths::kPadDown;
}

}  // namespace

bool readPadDirection(const json::Value& value, int direction, PadDirection& entry) {
    if (value.kind != json::Value::Object) return false;
    // Filled separately and moved over entry at the end, so targets from an earlier read never mix
    // with the new ones.
    PadDirection read;
    const json::Value* mirror = value.find("mirror");
    // Only a JSON true counts; a number or a text leaves mirror off, as does any direction other
    // than left or down.
    read.mirror = mirror != nullptr && mirror->kind == json::Value::Bool && mirror->boolean &&
                  mirrorable(direction);
    const json::Value* assign = value.find("assign");
    // A missing or non-array "assign" is not a failure: the entry simply ends up without targets.
    if (assign != nullptr && assign->kind == json::Value::Array) {
        for (const json::Value& item : assign->items) {
            const json::Value* param = item.find("param");
            if (param == nullptr || param->kind != json::Value::String) continue;
            const double amount = numberOrBool(item.find("amount"), 0.0);
            read.targets.push_back({param->text, std::clamp(amount, -1.0, 1.0)});
        }
    }
    entry = std::move(read);
    return true;
}

json::Value padDirectionToJson(const PadDirection& entry, int direction) {
    json::Value block = json::Value::object();
    // A mirrored entry is written without its targets, so they do not survive a save. If mirror is
    // set on a direction that cannot mirror, the flag is ignored and the targets are written.
    if (entry.mirror && mirrorable(direction)) {
        block.set("mirror", true);
        return block;
    }
    json::Value targets = model::jsonArray();
    for (const PadTarget& target : entry.targets) {
        json::Value item = json::Value::object();
        item.set("param", target.param);
        item.set("amount", target.amount);
        targets.push(std::move(item));
    }
    block.set("assign", std::move(targets));
    return block;
}

void forEachDirectionBlock(
    const json::Value& pads,
    const std::function<void(int pad, int direction, const json::Value& block)>& visit) {
    // Looking up the known words, instead of going through the members, gives a fixed order and
    // skips unknown words.
    for (int pad = 0; pad < synths::kPadCount; ++pad) {
        const json::Value* padBlock = pads.find(std::string(padNames[pad]));
        if (padBlock == nullptr || padBlock->kind != json::Value::Object) continue;
        for (int direction = 0; direction < 4; ++direction) {
            const json::Value* block = padBlock->find(std::string(padDirectionNames[direction]));
            if (block != nullptr) visit(pad, direction, *block);
        }
    }
}

}  // namespace lr8::files
