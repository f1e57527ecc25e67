#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Keeps the computer keyboard with the page, whose keys play notes.
//
// When the keyboard goes elsewhere (a box, chooser or call-out of ours takes
// it, or another program's window), the page no longer hears its held keys go
// up: `keyboardLeft` ends their notes at once. A window of ours that had the
// keyboard leaves it with nobody when it goes, and with no window manager
// nothing gives it back: the page takes it again. It never takes the keyboard
// from another program, nor from a text field of ours, nor while a window of
// ours is still open. When the page gets the keyboard while a box of ours is
// open (the window manager activated the main window: its switcher, a click
// on its frame), the page would hand every key to the box, out of sight: the
// box comes to the front and takes the keyboard. Message thread only.
class KeyboardFocusWatch : private juce::FocusChangeListener {
public:
    KeyboardFocusWatch(juce::Component& page, std::function<void()> keyboardLeft);
    ~KeyboardFocusWatch() override;

    KeyboardFocusWatch(const KeyboardFocusWatch&) = delete;
    KeyboardFocusWatch& operator=(const KeyboardFocusWatch&) = delete;

    // The page's regular pass: when nobody of ours has the keyboard, no window
    // of ours is open and the program has the front, the page takes it. (The
    // last window of ours to close, a menu say, may go without a change of
    // focus to tell of it.) A few pointer checks.
    void takeBackIfLeftWithNobody();

private:
    void globalFocusChanged(juce::Component* focused) override;
    void bringBoxToFront();

    juce::Component& page;
    std::function<void()> keyboardLeft;
};

}  // namespace lr8::gui
