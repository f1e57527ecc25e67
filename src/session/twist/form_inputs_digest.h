#pragma once

#include <vector>

#include "json/digest.h"
#include "model/form_segment.h"
#include "model/pattern.h"

namespace lr8::app {

// Feed a digest with what FORM's render reads of patterns and segments,
// streamed field by field: no copy, no JSON text. Two inputs that render
// differently feed differently. A pattern's undo steps, memory places, chain
// and draws, which the render never reads, are left out, so that an edit's
// history or the transport's draws do not make it render again for nothing.
void digestFormPatterns(json::Digest& digest, const model::PatternSet& patterns);
void digestFormSegments(json::Digest& digest, const std::vector<model::FormSegment>& segments);

}  // namespace lr8::app
