#pragma once

#include <cstdlib>
#include <string>

#include "files/project/project_document.h"
#include "files/project/project_drums.h"
#include "files/project/project_json.h"
#include "json/value.h"

namespace lr8::test {

// Pieces spliced into project texts by the fuzz-style tests: JSON values
// the readers meet, and bare syntax that breaks the text.
inline constexpr const char* kProjectMutationPieces[] = {
    "null",
    "true",
    "false",
    "0",
    "-1",
    "2.5",
    "1e308",
    "-1e308",
    "17",
    "\"\"",
    "\"x\"",
    "[]",
    "{}",
    "[0.5]",
    "[1, 2]",
    "{\"s\":1,\"l\":1,\"p\":1,\"v\":1,\"rec\":true}",
    "\"build\"",
    "\"cap\"",
    "{\"kind\":\"plain\"}",
    "\"knobDrumEchoOn\"",
    "\"BD\"",
    "\"future\":[1]",
    ",",
    ":",
    "\"",
    "{",
    "}",
    "[",
    "]",
    "\\u0000",
    "\xC3",
};

// A document shaped like the capture of a fresh session: sixteen default
// patterns in every list, the six drum echo ids, drum sync on.
inline files::ProjectDocument freshDocument() {
    files::ProjectDocument document;
    const char* roles[] = {"bass", "chords", "lead", "pad"};
    for (int n = 0; n < 4; ++n) {
        auto& slot = document.music.slots[n];
        slot.role = roles[n];
        slot.original = model::makeDefaultPatterns();
        slot.captured = model::makeDefaultPatterns();
        slot.build = model::makeDefaultPatterns();
    }
    for (const char* id : files::kDrumEchoParamIds) document.music.drums.echo[id] = 0;
    document.music.drums.echo["knobDrumEchoDiv"] = 3;
    document.editor.drumSync = true;
    return document;
}

inline json::Value parsed(const std::string& text) {
    json::Value value;
    if (!json::parseJson(text, value)) std::abort();
    return value;
}

// The member at a dotted path ("music.slots.0.sets"); numbers index arrays.
// Missing members of objects are made on the way.
inline json::Value& memberAt(json::Value& root, const std::string& path) {
    json::Value* at = &root;
    std::size_t start = 0;
    while (start <= path.size() && !path.empty()) {
        const std::size_t dot = path.find('.', start);
        const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (at->kind == json::Value::Array) {
            at = &at->items.at(std::stoul(key));
        } else {
            json::Value* member = at->find(key);
            at = member != nullptr ? member : at->set(key, json::Value());
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return *at;
}

// Removes the member at the dotted path.
inline void removeAt(json::Value& root, const std::string& path) {
    const std::size_t dot = path.rfind('.');
    json::Value& parent = dot == std::string::npos ? root : memberAt(root, path.substr(0, dot));
    const std::string key = dot == std::string::npos ? path : path.substr(dot + 1);
    std::erase_if(parent.members, [&](const json::Member& m) { return m.key == key; });
}

// The fresh document's JSON with the member at path replaced by the JSON
// text, or removed when the text is empty.
inline json::Value rootWith(const std::string& path, const std::string& text) {
    json::Value root = files::projectToJson(freshDocument());
    if (text.empty()) {
        removeAt(root, path);
    } else {
        memberAt(root, path) = parsed(text);
    }
    return root;
}

}  // namespace lr8::test
