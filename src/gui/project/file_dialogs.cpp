#include "gui/project/file_dialogs.h"

namespace lr8::gui {

void showFileBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message) {
    juce::AlertWindow::showMessageBoxAsync(icon, title, message);
}

void askFileQuestion(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                     const juce::StringArray& buttons, std::function<void(int)> answer) {
    juce::MessageBoxOptions options = juce::MessageBoxOptions().withIconType(icon).withTitle(title).withMessage(message);
    for (const juce::String& button : buttons) options = options.withButton(button);
    juce::AlertWindow::showAsync(options, [answer = std::move(answer)](int result) {
        if (answer) answer(result);
    });
}

ChooseFile nativeChooser(std::unique_ptr<juce::FileChooser>& slot) {
    return [&slot](const ChooserRequest& request, std::function<void(const juce::File&)> done) {
        slot = std::make_unique<juce::FileChooser>(request.title, request.start, request.patterns, true);
        slot->launchAsync(request.flags, [done = std::move(done)](const juce::FileChooser& chooser) {
            done(chooser.getResult());
        });
    };
}

}  // namespace lr8::gui
