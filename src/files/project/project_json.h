#pragma once

#include <string>
#include <string_view>

#include "files/load_report.h"
#include "files/project/project_document.h"
#include "json/value.h"
#include "json/value_budget.h"

// The ".lyrane" project text: one JSON object with "format", "version",
// "meta", "music", "editor" and "extensions".
namespace lr8::files {

inline constexpr const char* kProjectFormat = "lyrane8-project";
inline constexpr double kProjectVersion = 1;

// Top-level members whose key begins with this are a copy's own, never the
// project's: the recovery copy carries its work count (and what else a copy
// says of itself) beside the project. A reader drops them without a word, at
// the top and inside "extensions" (where an earlier version kept them), so
// that a copy opened as a project carries none of them into it or its saves.
inline constexpr std::string_view kCopyMemberPrefix = "lyrane8.";

// Reads root over defaults. On success out is replaced and the report's ok is
// true; on a refusal the report holds one error and out is untouched. The
// report is cleared first.
void projectFromJson(LoadReport& report, const json::Value& root, const ProjectDocument& defaults,
                     ProjectDocument& out);
// The same, moving what it keeps of root (the extensions) instead of copying.
void projectFromJson(LoadReport& report, json::Value&& root, const ProjectDocument& defaults, ProjectDocument& out);

// Parses text and reads it with projectFromJson; text that is not JSON gives
// one error with the parser's message. The patterns and their note lists are
// read on one value budget, the one given or the document's own, whose
// growth allowance is what the bound on a project's size
// (kMaxProjectFileBytes) leaves beside the text: a file whose carried parts
// would be written back past it is refused.
LoadReport readProjectText(const std::string& text, const ProjectDocument& defaults, ProjectDocument& out);
LoadReport readProjectText(const std::string& text, const ProjectDocument& defaults, ProjectDocument& out,
                           json::ValueBudget& budget);

json::Value projectToJson(const ProjectDocument& document);
// The same, moving the extensions (they can be most of a large file).
json::Value projectToJson(ProjectDocument&& document);

}  // namespace lr8::files
