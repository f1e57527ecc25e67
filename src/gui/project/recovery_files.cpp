#include "gui/project/recovery_files.h"

#include <string_view>

#include "files/limited_file.h"
#include "files/project/project_file.h"
#include "json/value.h"
#include "model/storage/work_count.h"

namespace lr8::gui {

namespace {

// What goes before the count's digits.
constexpr std::string_view kCountOpening = "{\"lyrane8.workCount\":\"";

// The count's member, when the text begins with it, taken off the text
// (which keeps its first brace); 0 otherwise.
std::uint64_t takeCount(std::string& text) {
    if (!std::string_view(text).starts_with(kCountOpening)) return 0;
    const std::size_t close = text.find('"', kCountOpening.size());
    if (close == std::string::npos || close + 1 >= text.size()) return 0;
    const std::optional<std::uint64_t> count =
        model::countFrom(text.substr(kCountOpening.size(), close - kCountOpening.size()));
    const char after = text[close + 1];
    if (!count || (after != ',' && after != '}')) return 0;
    // "{" stays: the member and its comma go, or the member of an empty object.
    text.erase(1, after == ',' ? close + 1 : close);
    return *count;
}

}  // namespace

std::string countedRecoveryText(const std::string& projectText, std::uint64_t count) {
    // The project's own first brace is the count's; a comma parts it from the
    // project's members when there are any.
    const std::string_view body = std::string_view(projectText).substr(projectText.empty() ? 0 : 1);
    std::string counted = std::string(kCountOpening) + model::countText(count) + "\"" + (body.size() > 1 ? "," : "");
    counted.append(body);
    return counted;
}

std::string recoveryStateText(const juce::String& projectPath) {
    json::Value state = json::Value::object();
    state.set("file", projectPath.toStdString());
    state.set("written", juce::Time::getCurrentTime().toISO8601(true).toStdString());
    return json::stringifyJson(state, 0);
}

RecoveryCopy readRecoveryCopy(const juce::File& file) {
    RecoveryCopy copy;
    if (!file.exists()) return copy;
    // Room for the count beside the largest project.
    constexpr std::uintmax_t kCountRoom = 64;
    std::string error;
    if (!files::readFileText(file.getFullPathName().toStdString(), files::kMaxProjectFileBytes + kCountRoom,
                             "the file is " + files::projectSizeLimitText() + ", too large to be a project", copy.text,
                             error)) {
        copy.unreadable = error;
        return copy;
    }
    copy.read = true;
    copy.count = takeCount(copy.text);
    return copy;
}

juce::String stateFileNamed(const juce::File& stateFile) {
    std::string text;
    if (files::readLimitedFile(stateFile.getFullPathName().toStdString(), kMaxRecoveryStateBytes, text) !=
        files::FileRead::Ok)
        return {};
    json::Value state;
    if (!json::parseJson(text, state) || state.kind != json::Value::Object) return {};
    const json::Value* file = state.find("file");
    if (file == nullptr || file->kind != json::Value::String) return {};
    return juce::String::fromUTF8(file->text.c_str());
}

juce::String recoveryStateFile(const juce::File& folder) {
    return stateFileNamed(folder.getChildFile(kRecoveryStateName));
}

}  // namespace lr8::gui
