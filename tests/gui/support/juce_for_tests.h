#pragma once

namespace lr8::gui {

// Brings the framework's GUI side up once for the whole test program and
// leaves it up: caches of pictures and fonts outlive single tests.
void initialiseJuceForTests();

}  // namespace lr8::gui
