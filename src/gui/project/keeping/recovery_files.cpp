#include "gui/project/keeping/recovery_files.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "files/limited_file.h"
#include "files/project/project_file.h"
#include "json/value.h"
#include "model/storage/work_count.h"

namespace lr8::gui {

bool isRecoveryCopy(const juce::File& folder, const juce::File& file) {
    // A file named otherwise is not the copy, and needs no look at the disk
    // (a link of another name to the copy is replaced by a save, never
    // written through).
    if (folder == juce::File() || file.getFileName() != kRecoveryProjectName) return false;
    const auto resolved = [](const juce::File& f) {
        std::error_code error;
        const std::filesystem::path path = std::filesystem::weakly_canonical(f.getFullPathName().toStdString(), error);
        return error ? std::filesystem::path(f.getFullPathName().toStdString()) : path;
    };
    return resolved(file) == resolved(folder.getChildFile(kRecoveryProjectName));
}

namespace {

// What goes before the count's digits, and before the project's object.
constexpr std::string_view kCountOpening = "{\"lyrane8.workCount\":\"";
constexpr std::string_view kProjectOpening = "{\"lyrane8.project\":";

// Where the JSON string that begins at `at` (its quotation mark) ends, past
// its closing mark; npos when it does not end.
std::size_t pastString(const std::string& text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string::npos;
}

// Where the flat object that begins at `at` (its brace: strings and
// literals inside, no object or list) ends, past its closing brace; npos
// when it does not end.
std::size_t pastFlatObject(const std::string& text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size();) {
        if (text[i] == '}') return i + 1;
        if (text[i] == '{' || text[i] == '[') return std::string::npos;
        i = text[i] == '"' ? pastString(text, i) : i + 1;
    }
    return std::string::npos;
}

// Takes the member that begins the text's object, from its key's quotation
// mark to the comma after its value (or the value's end in an object of it
// alone), off the text; "{" stays.
void eraseFirstMember(std::string& text, std::size_t valueEnd) {
    text.erase(1, text[valueEnd] == ',' ? valueEnd : valueEnd - 1);
}

// The project's member, when the text begins with it, taken off the text.
std::optional<model::ProjectOfWork> takeProject(std::string& text) {
    if (!std::string_view(text).starts_with(kProjectOpening)) return std::nullopt;
    const std::size_t end = pastFlatObject(text, kProjectOpening.size());
    if (end == std::string::npos || end >= text.size() || (text[end] != ',' && text[end] != '}')) return std::nullopt;
    std::optional<model::ProjectOfWork> project =
        model::projectOfWorkFrom(text.substr(kProjectOpening.size(), end - kProjectOpening.size()));
    if (project) eraseFirstMember(text, end);
    return project;
}

// The count's member, when the text begins with it, taken off the text
// (which keeps its first brace); nothing otherwise.
std::optional<std::uint64_t> takeCount(std::string& text) {
    if (!std::string_view(text).starts_with(kCountOpening)) return std::nullopt;
    const std::size_t close = text.find('"', kCountOpening.size());
    if (close == std::string::npos || close + 1 >= text.size()) return std::nullopt;
    const std::optional<std::uint64_t> count =
        model::countFrom(text.substr(kCountOpening.size(), close - kCountOpening.size()));
    const char after = text[close + 1];
    if (!count || (after != ',' && after != '}')) return std::nullopt;
    // "{" stays: the member and its comma go, or the member of an empty object.
    eraseFirstMember(text, close + 1);
    return count;
}

}  // namespace

std::string countedRecoveryText(const std::string& projectText, std::uint64_t count,
                                const model::ProjectOfWork& project) {
    // The project's own first brace is the copy's members'; a comma parts
    // them from the project's members when there are any.
    const std::string_view body = std::string_view(projectText).substr(projectText.empty() ? 0 : 1);
    std::string counted = std::string(kCountOpening) + model::countText(count) +
                          "\",\"lyrane8.project\":" + model::projectOfWorkText(project) + (body.size() > 1 ? "," : "");
    counted.append(body);
    return counted;
}

RecoveryCopy recoveryCopyOfText(std::string text) {
    RecoveryCopy copy;
    copy.read = true;
    const std::optional<std::uint64_t> count = takeCount(text);
    copy.count = count.value_or(0);
    // Only after the count: a project's own member of that name stays its own.
    if (count) copy.project = takeProject(text);
    copy.text = std::move(text);
    return copy;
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
    // Room for the copy's own members beside the largest project: a path of
    // the longest the system allows, every byte escaped.
    constexpr std::uintmax_t kOwnMembersRoom = 64u * 1024u;
    std::string text, error;
    if (!files::readFileText(file.getFullPathName().toStdString(), files::kMaxProjectFileBytes + kOwnMembersRoom,
                             "the file is " + files::projectSizeLimitText() + ", too large to be a project", text,
                             error)) {
        copy.unreadable = error;
        return copy;
    }
    return recoveryCopyOfText(std::move(text));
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
