#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "files/project/project_fields.h"
#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "files/project/project_music.h"
#include "json/number_text.h"
#include "json/object_builder.h"
#include "json/value_budget.h"
#include "model/kinds.h"

namespace lr8::files {

namespace {

constexpr std::array<std::string_view, 6> kKnownKeys = {"format", "version", "meta", "music", "editor", "extensions"};

// A project whose trees would outgrow the value budget: refused before they
// cost more, rather than opened at many times its size in memory.
static_assert(json::ValueBudget::kValues == 2'000'000, "the sentence names the budget");
constexpr const char* kTooManyValues = "the project holds more than two million values, too many to open";

// A project whose carried parts hold text that is not JSON (raw control
// bytes, numbers such as nan or .5), which would take the project past the
// bound once written as JSON: it could never be saved, and refused here it
// costs no more than its text.
std::string largerAsJsonText() {
    return "the file holds text that is not JSON, and written as JSON it is " + projectSizeLimitText() +
           ", too large to be a project";
}

// The reason the root is no project this program reads, or empty.
std::string refusal(const json::Value& root) {
    if (root.kind != json::Value::Object) return "not a project: the file is not a JSON object";
    const json::Value* format = root.find("format");
    if (format == nullptr || format->kind != json::Value::String || format->text != kProjectFormat) {
        return "not an Lyrane 8 project (format is not \"lyrane8-project\")";
    }
    const json::Value* version = root.find("version");
    if (version == nullptr || version->kind != json::Value::Number || !std::isfinite(version->number) ||
        std::trunc(version->number) != version->number || version->number < 1) {
        return "the project's version is missing or unreadable";
    }
    if (version->number > kProjectVersion) {
        return "this project was made by a newer Lyrane (format " + json::numberToString(version->number) +
               "); this one reads up to format 1";
    }
    const json::Value* music = root.find("music");
    const json::Value* slots = music != nullptr ? music->find("slots") : nullptr;
    if (music == nullptr || music->kind != json::Value::Object || slots == nullptr ||
        slots->kind != json::Value::Array || slots->items.size() != 4) {
        return "the project has no four slots (music.slots)";
    }
    return {};
}

void warnNewerModel(LoadReport& report, const char* what, int file, int own) {
    if (file <= own) return;
    report.addWarning(std::string("made with a newer ") + what + " model (" + std::to_string(file) + " > " +
                      std::to_string(own) + "): it may sound different here");
}

void readMeta(const json::Value& root, const ProjectDocument& defaults, ProjectDocument::Meta& meta,
              LoadReport& report) {
    const json::Value* object = readObject(report, root, "meta", "");
    if (object == nullptr) return;
    readText(report, *object, "name", meta.name, "meta");
    readText(report, *object, "created", meta.created, "meta");
    readText(report, *object, "modified", meta.modified, "meta");
    readText(report, *object, "app", meta.app, "meta");
    readText(report, *object, "migratedFrom", meta.migratedFrom, "meta");
    // A file without engine numbers was made with the first models.
    meta.drums = 1;
    meta.seq = 1;
    if (const json::Value* engine = readObject(report, *object, "engine", "meta")) {
        readInt(report, *engine, "drums", meta.drums, "meta.engine");
        readInt(report, *engine, "seq", meta.seq, "meta.engine");
    }
    warnNewerModel(report, "drum", meta.drums, defaults.meta.drums);
    warnNewerModel(report, "sequencer", meta.seq, defaults.meta.seq);
}

void readEditor(const json::Value& root, ProjectDocument::Editor& editor, LoadReport& report) {
    const json::Value* object = readObject(report, root, "editor", "");
    if (object == nullptr) return;
    const std::string path = "editor";
    double active = editor.activeSlot;
    readNumber(report, *object, "activeSlot", active, path);
    editor.activeSlot = roundToInt32(active);
    if (editor.activeSlot < 0 || editor.activeSlot > 3) editor.activeSlot = 0;
    readNumber(report, *object, "editingSeq", editor.editingSeq, path);
    readNumber(report, *object, "selectedStep", editor.selectedStep, path);
    if (const json::Value* selection = readObject(report, *object, "selection", path)) {
        readNumber(report, *selection, "lo", editor.selectionLo, "editor.selection");
        readNumber(report, *selection, "hi", editor.selectionHi, "editor.selection");
    }
    if (const json::Value* view = readList(report, *object, "view", path)) {
        for (std::size_t i = 0; i < view->items.size() && i < editor.view.size(); ++i) {
            const json::Value& set = view->items[i];
            if (set.kind == json::Value::String && model::isSetName(set.text)) {
                editor.view[i] = set.text;
            }
        }
    }
    if (const json::Value* generator = readObject(report, *object, "generator", path)) {
        readNumber(report, *generator, "val", editor.generatorValence, "editor.generator");
        readNumber(report, *generator, "en", editor.generatorEnergy, "editor.generator");
    }
    readBool(report, *object, "drumSync", editor.drumSync, path);
}

bool isCopyMember(const json::Member& member) { return member.key.starts_with(kCopyMemberPrefix); }

// Top-level keys this program does not know are kept for the next save,
// moved out of root: they can be most of a large file, and the parser kept
// their objects and arrays as the text they are written as. A copy's own
// members are no part of the project and are not kept.
json::SharedValue takeExtensions(json::Value& root, LoadReport& report) {
    json::Value extensions = json::Value::object();
    if (json::Value* kept = root.find("extensions"); kept != nullptr && kept->kind == json::Value::Object) {
        extensions = std::move(*kept);
        std::erase_if(extensions.members, isCopyMember);
    }
    json::ObjectBuilder members(extensions);
    for (json::Member& member : root.members) {
        if (std::find(kKnownKeys.begin(), kKnownKeys.end(), member.key) != kKnownKeys.end()) continue;
        if (isCopyMember(member)) continue;
        members.set(member.key, std::move(member.value));
        report.addWarning("\"" + member.key + "\": not known to this Lyrane, kept as it is");
    }
    return extensions;
}

// Reads root over defaults, its patterns kept as text parsed on the budget.
void readProject(LoadReport& report, json::Value&& root, const ProjectDocument& defaults, ProjectDocument& out,
                 json::ValueBudget& budget) {
    report = LoadReport{};
    if (std::string reason = refusal(root); !reason.empty()) {
        report.addError(std::move(reason));
        return;
    }
    ProjectDocument working = defaults;
    readMeta(root, defaults, working.meta, report);
    PatternReading patterns(budget);
    projectMusicFromJson(*root.find("music"), defaults.music, working.music, report, patterns);
    working.notesLeftOut = std::move(patterns.notesLeftOut);
    readEditor(root, working.editor, report);
    working.extensions = takeExtensions(root, report);
    if (budget.spent()) {
        report = LoadReport{};
        report.addError(kTooManyValues);
        return;
    }
    out = std::move(working);
    report.ok = true;
}

}  // namespace

void projectFromJson(LoadReport& report, const json::Value& root, const ProjectDocument& defaults,
                     ProjectDocument& out) {
    projectFromJson(report, json::Value(root), defaults, out);
}

void projectFromJson(LoadReport& report, json::Value&& root, const ProjectDocument& defaults, ProjectDocument& out) {
    json::ValueBudget budget;
    readProject(report, std::move(root), defaults, out, budget);
}

LoadReport readProjectText(const std::string& text, const ProjectDocument& defaults, ProjectDocument& out) {
    json::ValueBudget budget(json::ValueBudget::kValues,
                             text.size() < kMaxProjectFileBytes ? kMaxProjectFileBytes - text.size() : 0);
    return readProjectText(text, defaults, out, budget);
}

LoadReport readProjectText(const std::string& text, const ProjectDocument& defaults, ProjectDocument& out,
                           json::ValueBudget& budget) {
    // The patterns are most of a large project: each is kept as its text and
    // read on its own, so that only one of them is ever a tree at a time.
    // What the project only carries to the next save (keys this program does
    // not know, the "random" block) is kept as the text it will be written as.
    static const json::TextParts parts = [] {
        json::TextParts kept;
        for (const char* list : {"original", "captured", model::kBuildListMember}) {
            kept.deferred.push_back({"music", "slots", "*", "sets", list, "*"});
        }
        kept.carried = {{"extensions", "*"}, {"music", "random"}};
        kept.builtTopLevel.assign(kKnownKeys.begin(), kKnownKeys.end());
        return kept;
    }();
    json::Value root;
    std::string message;
    LoadReport report;
    if (!json::parseJson(text, root, &message, parts, budget)) {
        if (budget.spent()) {
            report.addError(kTooManyValues);
        } else if (budget.grownPast()) {
            report.addError(largerAsJsonText());
        } else {
            report.addError(message.empty() ? "the file is not readable JSON"
                                            : "the file is not readable JSON (" + message + ")");
        }
        return report;
    }
    readProject(report, std::move(root), defaults, out, budget);
    return report;
}

}  // namespace lr8::files
