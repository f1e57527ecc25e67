#pragma once

#include <vector>

#include "json/digest.h"
#include "model/form_segment.h"
#include "model/pattern.h"

namespace lr8::app {

// Feed a digest with what FORM's render reads of patterns and segments,
// streamed field by field: no copy, no JSON text. Two inputs that render
// differently feed differently; what the render never reads is left out, so
// that it does not make the render run again for nothing.
void digestFormPatterns(json::Digest& digest, const model::PatternSet& patterns);
void digestFormSegments(json::Digest& digest, const std::vector<model::FormSegment>& segments);

}  // namespace lr8::app
