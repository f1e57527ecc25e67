/*
 * Writes and reads the small JSON record that ties a copy of the work to its project file, and
 * turns digests into text and back. Reading is all or nothing: a record with a damaged member
 * gives no project at all instead of one with gaps.
 */
#include "model/storage/project_of_work.h"

#include <cstdio>
#include <cstdlib>

#include "json/digest.h"
#include "json/value.h"

namespace lr8::model {

namespace {

// Null both for a missing member and for one of another kind, so the caller needs a single test
// before using its text or boolean.
const json::Value* member(const json::Value& object, const char* key, json::Value::Kind kind) {
    const json::Value* found = object.find(key);
    return found != nullptr && found->kind == kind ? found : nullptr;
}

}  // namespace

std::string projectOfWorkText(const ProjectOfWork& project) {
    json::Value object = json::Value::object();
    object.set("file", project.file);
    object.set("saved", project.saved);
    if (project.saving) {
        object.set("savingFile", project.saving->file);
        object.set("savingDigest", digestText(project.saving->digest));
        object.set("savingSaved", project.saving->saved);
    }
    return json::stringifyJson(object, 0);
}

std::optional<ProjectOfWork> projectOfWorkFrom(const std::string& text) {
    json::Value object;
    if (!json::parseJson(text, object) || object.kind != json::Value::Object) return std::nullopt;
    const json::Value* file = member(object, "file", json::Value::String);
    const json::Value* saved = member(object, "saved", json::Value::Bool);
    if (file == nullptr || saved == nullptr) return std::nullopt;
    ProjectOfWork project{file->text, saved->boolean, std::nullopt};
    // The presence of "savingFile", whatever its kind, decides whether a save is expected. Without
    // it the other two saving members are ignored; with it, one bad member refuses the whole
    // record, file name included.
    if (object.find("savingFile") == nullptr) return project;
    const json::Value* savingFile = member(object, "savingFile", json::Value::String);
    const json::Value* digest = member(object, "savingDigest", json::Value::String);
    const json::Value* savingSaved = member(object, "savingSaved", json::Value::Bool);
    const std::optional<std::uint64_t> digestValue = digest ? digestFrom(digest->text) : std::nullopt;
    if (savingFile == nullptr || !digestValue || savingSaved == nullptr) return std::nullopt;
    project.saving = SaveUnderWay{savingFile->text, *digestValue, savingSaved->boolean};
    return project;
}

std::string digestText(std::uint64_t digest) {
    // Sixteen digits and the closing zero. The padding matters, since digestFrom takes no other
    // length: 255 is written as 00000000000000ff.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(digest));
    return digits;
}

std::optional<std::uint64_t> digestFrom(const std::string& text) {
    if (text.size() != 16) return std::nullopt;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    // The checks above come first because strtoull alone would also take leading blanks, a sign or
    // a 0x prefix, and would stop quietly at a bad character. Sixteen hexadecimal digits are
    // exactly 64 bits, so the value cannot overflow.
    return std::strtoull(text.c_str(), nullptr, 16);
}

std::uint64_t bytesDigest(const std::string& bytes) {
    json::Digest digest;
    digest.text(bytes);
    return digest.result();
}

}  // namespace lr8::model
