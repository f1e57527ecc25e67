#pragma once

namespace lr8::gui {

// Takes down every window that lives beside the page: open menus, modal
// dialogs and call-outs (with their callbacks run, as on a cancel) and the
// desktop's fade-out copies of windows already closed; and the REC hints on
// the page, which own themselves. A quit calls it while the display is still
// open: whatever is left when the framework shuts down would be destroyed
// against a display that is gone. Message thread.
void closeTransientWindows();

}  // namespace lr8::gui
