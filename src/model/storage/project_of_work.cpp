#include "model/storage/project_of_work.h"

#include "json/value.h"

namespace lr8::model {

std::string projectOfWorkText(const ProjectOfWork& project) {
    json::Value object = json::Value::object();
    object.set("file", project.file);
    object.set("saved", project.saved);
    return json::stringifyJson(object, 0);
}

std::optional<ProjectOfWork> projectOfWorkFrom(const std::string& text) {
    json::Value object;
    if (!json::parseJson(text, object) || object.kind != json::Value::Object) return std::nullopt;
    const json::Value* file = object.find("file");
    const json::Value* saved = object.find("saved");
    if (file == nullptr || file->kind != json::Value::String || saved == nullptr || saved->kind != json::Value::Bool)
        return std::nullopt;
    return ProjectOfWork{file->text, saved->boolean};
}

}  // namespace lr8::model
