#pragma once

#include "files/project/project_document.h"
#include "json/value.h"

// A project document in the shape of the session document, so that applying
// a project goes through the same reader as restoring the session. A field
// added to the project or the session needs its row here.
namespace lr8::files {

json::Value projectToSessionValue(const ProjectDocument& document);
// The same without the slots' pattern lists ("song", "captured", "build"),
// for a reader that is handed them already read.
json::Value projectToSessionValueWithoutPatterns(const ProjectDocument& document);

// Each pattern as patternToJson writes it with "next" and "drums" (note marks
// kept), kept as its text (a Raw value); an empty entry as null.
json::Value patternsToJson(const model::PatternSet& patterns);

}  // namespace lr8::files
