/*
 * Replaces Xlib's default error handler, which would exit the program.
 */
#include "gui/support/x_errors.h"

#include <X11/Xlib.h>

namespace lr8::gui {

void ignoreXErrors() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

}  // namespace lr8::gui
