/*
 * Keeps the recent list entirely in the settings storage: storing a path reads the list back,
 * edits it and writes it whole.
 */
#include "gui/project/recent_projects.h"

#include "json/value.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {

std::string storageKey() { return app::Lyrane::settingKey(kRecentProjectsSetting); }

}  // namespace

juce::StringArray readRecentProjects(const model::KeyValueStorage& storage) {
    juce::StringArray list;
    const std::optional<std::string> stored = storage.get(storageKey());
    json::Value value;
    // A missing, malformed or non-array value gives an empty list, so the next store starts
    // afresh.
    if (!stored || !json::parseJson(*stored, value) || value.kind != json::Value::Array) return list;
    for (const json::Value& item : value.items) {
        if (item.kind == json::Value::String) list.add(juce::String::fromUTF8(item.text.c_str()));
    }
    return list;
}

void storeRecentProject(model::KeyValueStorage& storage, const juce::String& path) {
    juce::StringArray list = readRecentProjects(storage);
    // Removing first keeps a path from appearing twice: storing c into a, b, c gives c, a, b. The
    // false makes the match case-sensitive.
    list.removeString(path, false);
    list.insert(0, path);
    while (list.size() > kMaxRecentProjects) list.remove(list.size() - 1);
    json::Value value;
    value.kind = json::Value::Array;
    for (const juce::String& entry : list) value.push(entry.toStdString());
    storage.set(storageKey(), json::stringifyJson(value, 0));
}

}  // namespace lr8::gui
