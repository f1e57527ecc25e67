#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// The boxes, questions and choosers of the File menu and the sound
// browser, as JUCE 7 offers them. All are asynchronous; their callbacks run
// on the message thread.
namespace lr8::gui {

// A box with one OK button.
void showFileBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

// The box of what the start found: one OK button, and the keyboard, as
// showFileBox's. It stands between the musician and the page's window until
// answered, so the window manager's close (Alt+F4) reaches it and not the
// window: the close closes the box and asks the program to quit, as the
// window's own close does.
void showStartBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

// A box with one OK button that takes no key and blocks nothing: the page
// goes on answering keys and clicks while it is up, for what is said while
// the musician may be playing (a write that ended off the window, a disk in
// trouble).
void showNotice(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

// A question with two or three buttons; the answer is 1 for the first, 2 for
// the second of three, 0 for the last (and for a box closed otherwise). The
// box, while it is open, for a caller whose question follows what changes
// (its title and message may be set again).
juce::Component::SafePointer<juce::AlertWindow> askFileQuestion(juce::MessageBoxIconType icon,
                                                                const juce::String& title,
                                                                const juce::String& message,
                                                                const juce::StringArray& buttons,
                                                                std::function<void(int)> answer);

// What a file chooser is asked for.
struct ChooserRequest {
    juce::String title;
    juce::File start;  // a folder, or the file suggested in it
    juce::String patterns;
    int flags = 0;  // juce::FileBrowserComponent flags
};

// Shows a chooser and hands its result on: the chosen file, or an empty one
// when it was cancelled. Tests put a scripted one in place of the native.
using ChooseFile = std::function<void(const ChooserRequest&, std::function<void(const juce::File&)>)>;

// Shows a chooser, the desktop's where one is installed (kept in `slot` while
// it is open; launching another deletes the previous one), else the
// framework's own chooser box, with the frame and title of every other box,
// and hands on the files chosen: none when it was cancelled.
void launchChooser(std::unique_ptr<juce::FileChooser>& slot, const ChooserRequest& request,
                   std::function<void(const juce::Array<juce::File>&)> done);

// A chooser of one file, as launchChooser shows it.
ChooseFile nativeChooser(std::unique_ptr<juce::FileChooser>& slot);

}  // namespace lr8::gui
