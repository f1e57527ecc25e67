#pragma once

#include "json/value.h"
#include "model/form_segment.h"

// JSON form of one FORM position. The per-position seed, prob and dir are
// written but deliberately never read back.
namespace lr8::model {

json::Value formEntryToJson(const FormSegment& segment);
// False (target untouched) for a value that is not a valid segment; else the
// whole target is replaced.
bool formEntryFromJson(const json::Value& value, FormSegment& segment);

}  // namespace lr8::model
