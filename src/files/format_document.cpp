/*
 * Checks a document in stages (syntax, top-level object, format name) and sends each failure
 * through refuse, so the caller gets false and one message.
 */
#include "files/format_document.h"

namespace lr8::files {

bool refuse(std::string* error, std::string reason) {
    if (error != nullptr) *error = std::move(reason);
    return false;
}

bool parseFormatDocument(const std::string& text, std::string_view format,
                         const char* notThisFormat, json::Value& root, std::string* error) {
    std::string parseError;
    if (!json::parseJson(text, root, &parseError)) return refuse(error, "not JSON: " + parseError);
    if (root.kind != json::Value::Object) return refuse(error, "not JSON: ");
    const json::Value* member = root.find("format");
    // By this point root holds the parsed text, even when the format is refused.
    if (member == nullptr || member->kind != json::Value::String || member->text != format) {
        return refuse(error, notThisFormat);
    }
    return true;
}

bool versionTooNew(const json::Value* version, double newest) {
    // With newest 2, version 2 passes and 2.5 is too new.
    return version == nullptr || (version->kind == json::Value::Number && version->number > newest);
}

}  // namespace lr8::files
