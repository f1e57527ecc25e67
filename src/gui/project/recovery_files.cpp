#include "gui/project/recovery_files.h"

#include "files/limited_file.h"
#include "json/value.h"

namespace lr8::gui {

std::string recoveryStateText(const juce::String& projectPath) {
    json::Value state = json::Value::object();
    state.set("file", projectPath.toStdString());
    state.set("written", juce::Time::getCurrentTime().toISO8601(true).toStdString());
    return json::stringifyJson(state, 0);
}

juce::String recoveryStateFile(const juce::File& folder) {
    std::string text;
    const juce::File stateFile = folder.getChildFile(kRecoveryStateName);
    if (files::readLimitedFile(stateFile.getFullPathName().toStdString(), kMaxRecoveryStateBytes, text) !=
        files::FileRead::Ok)
        return {};
    json::Value state;
    if (!json::parseJson(text, state) || state.kind != json::Value::Object) return {};
    const json::Value* file = state.find("file");
    if (file == nullptr || file->kind != json::Value::String) return {};
    return juce::String::fromUTF8(file->text.c_str());
}

}  // namespace lr8::gui
