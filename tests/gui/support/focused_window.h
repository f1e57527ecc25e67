#pragma once

#include <memory>

// The framework's header is left out here: a window test that asks for its X
// declarations includes it after this one.
namespace lr8::gui {

// A window on the virtual display with the keyboard focus, mapped and done
// with what it had to say, that counts keys going down.
class FocusedWindow {
public:
    FocusedWindow();
    ~FocusedWindow();

    bool shown() const;
    // Its X window.
    unsigned long window() const;
    int presses() const;

private:
    struct Counter;
    std::unique_ptr<Counter> counter;
};

// A press of Q sent to `window` from a connection of its own: in the server,
// on its way to the framework's connection, when this returns.
void pressFromAnotherConnection(unsigned long window);

}  // namespace lr8::gui
