#pragma once

namespace lr8::gui {

// The framework installs its forgiving X error handler only in a standalone
// program; window tests that put components on the desktop install this one,
// which ignores errors such as atoms a bare virtual display lacks.
void ignoreXErrors();

}  // namespace lr8::gui
