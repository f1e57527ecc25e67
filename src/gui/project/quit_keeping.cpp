#include "gui/project/quit_keeping.h"

#include "gui/kit/utf8.h"

namespace lr8::gui {

QuitKeeping::QuitKeeping(std::string storageFile, Look storageLook, std::string recoveryFile, Look recoveryLook,
                         Done whenDone)
    : storagePath(std::move(storageFile)),
      storage(std::move(storageLook)),
      recoveryPath(std::move(recoveryFile)),
      recovery(std::move(recoveryLook)),
      done(std::move(whenDone)) {
    startTimer(kLookEveryMs);
}

QuitKeeping::~QuitKeeping() { stopTimer(); }

void QuitKeeping::timerCallback() {
    const End stored = storage();
    const End recovered = recovery();
    if (!stored.written || !recovered.written) return;
    stopTimer();
    juce::StringArray notKept;
    if (stored.trouble) notKept.add(utf8(storagePath) + " (" + utf8(*stored.trouble) + ")");
    if (recovered.trouble) notKept.add(utf8(recoveryPath) + " (" + utf8(*recovered.trouble) + ")");
    // The last thing it does: the owner may let it go from here.
    const Done then = std::move(done);
    then(notKept);
}

}  // namespace lr8::gui
