/*
 * Stores the transport state before raising the page's dirty flag.
 */
#include "gui/dirty_hooks.h"

namespace lr8::gui {

void DirtyHooks::playingChanged(bool playing) {
    transportPlaying.store(playing);
    raise();
}

}  // namespace lr8::gui
