/*
 * Writes a project document as its JSON tree and then as text. projectRoot puts together the
 * format mark, the version and the meta, music and editor blocks, and receives the extensions as a
 * separate value. That split lets the const and the rvalue overloads share one builder: the first
 * passes a copy of the extensions, the second gives up the document's own. toText follows the same
 * pair, so calling it on a temporary avoids the copy.
 */
#include <utility>

#include "files/project/project_fields.h"
#include "files/project/project_json.h"
#include "files/project/project_music.h"

namespace lr8::files {

namespace {

json::Value metaToJson(const ProjectDocument::Meta& meta) {
    json::Value out = json::Value::object();
    out.set("name", jsonString(meta.name));
    out.set("created", jsonString(meta.created));
    out.set("modified", jsonString(meta.modified));
    out.set("app", jsonString(meta.app));
    json::Value engine = json::Value::object();
    engine.set("drums", static_cast<double>(meta.drums));
    engine.set("seq", static_cast<double>(meta.seq));
    out.set("engine", std::move(engine));
    // Written only when set, so a document that was not migrated has no such member at all.
    if (!meta.migratedFrom.empty()) out.set("migratedFrom", jsonString(meta.migratedFrom));
    return out;
}

json::Value editorToJson(const ProjectDocument::Editor& editor) {
    json::Value out = json::Value::object();
    out.set("activeSlot", static_cast<double>(editor.activeSlot));
    out.set("editingSeq", json::jsonNumber(editor.editingSeq));
    out.set("selectedStep", json::jsonNumber(editor.selectedStep));
    json::Value selection = json::Value::object();
    selection.set("lo", json::jsonNumber(editor.selectionLo));
    selection.set("hi", json::jsonNumber(editor.selectionHi));
    out.set("selection", std::move(selection));
    // Position is the slot index: the first entry belongs to slot 0, and the order must be kept.
    json::Value view = ProjectDocument::emptyArray();
    for (const std::string& set : editor.view) view.push(jsonString(set));
    out.set("view", std::move(view));
    json::Value generator = json::Value::object();
    generator.set("val", json::jsonNumber(editor.generatorValence));
    generator.set("en", json::jsonNumber(editor.generatorEnergy));
    out.set("generator", std::move(generator));
    out.set("drumSync", jsonBool(editor.drumSync));
    return out;
}

// The project tree around the given extensions.
json::Value projectRoot(const ProjectDocument& document, json::Value extensions) {
    json::Value out = json::Value::object();
    out.set("format", kProjectFormat);
    out.set("version", kProjectVersion);
    out.set("meta", metaToJson(document.meta));
    out.set("music", projectMusicToJson(document.music));
    out.set("editor", editorToJson(document.editor));
    // Extensions of any other kind, such as null or an array, are replaced by an empty object, so
    // the member is an object in every written project.
    out.set("extensions", extensions.kind == json::Value::Object ? std::move(extensions) : json::Value::object());
    return out;
}

}  // namespace

json::Value projectToJson(const ProjectDocument& document) { return projectRoot(document, *document.extensions); }

json::Value projectToJson(ProjectDocument&& document) {
    // Only the extensions are moved out; the rest of the document is still read by projectRoot
    // afterwards. projectRoot must therefore use its extensions argument and never
    // document.extensions, which is already emptied here.
    return projectRoot(document, std::move(document.extensions).take());
}

std::string ProjectDocument::toText() const& { return json::stringifyJson(projectToJson(*this), 0); }

std::string ProjectDocument::toText() && { return json::stringifyJson(projectToJson(std::move(*this)), 0); }

}  // namespace lr8::files
