#pragma once

#include <functional>

namespace lr8::gui {

// Whether a key, by the framework's key code, is down.
using KeyTest = std::function<bool(int keyCode)>;

// The keys the display itself has down, asked of the X server in one round
// trip. While another program holds the keyboard (the window manager moving
// or resizing the window, its window switcher, any grab) a key's release goes
// to that program, and the framework's key state, which only our own key
// events change, keeps the key down until the grab ends. The events the
// display sent before its answer are handed to the framework before this
// returns, so that its key state is no older than the answer: a key the
// answer has up and the framework still has down went up where we could not
// hear it. A key the display cannot say (no X desktop, no such key on the
// keyboard) counts as down: the framework's state decides alone. Message
// thread only, outside the model lock (the events taken may play notes).
KeyTest keysDownOnDisplay();

}  // namespace lr8::gui
