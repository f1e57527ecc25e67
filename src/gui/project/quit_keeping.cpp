#include "gui/project/quit_keeping.h"

#include "gui/kit/utf8.h"

namespace lr8::gui {

QuitKeeping::QuitKeeping(std::string storageFile, Look storageLook, std::string recoveryFile, Look recoveryLook,
                         Done whenDone, LookAtOthers othersLook)
    : storagePath(std::move(storageFile)),
      storage(std::move(storageLook)),
      recoveryPath(std::move(recoveryFile)),
      recovery(std::move(recoveryLook)),
      done(std::move(whenDone)),
      others(std::move(othersLook)) {
    startTimer(kLookEveryMs);
}

QuitKeeping::~QuitKeeping() { stopTimer(); }

void QuitKeeping::timerCallback() {
    const End stored = storage();
    const End recovered = recovery();
    const Others files = others ? others() : Others{};
    if (!stored.written || !recovered.written || !files.ended) return;
    stopTimer();
    juce::StringArray notKept;
    if (stored.trouble) notKept.add(utf8(storagePath) + " (" + utf8(*stored.trouble) + ")");
    if (recovered.trouble) notKept.add(utf8(recoveryPath) + " (" + utf8(*recovered.trouble) + ")");
    notKept.addArray(files.stuck);
    // The last thing it does: the owner may let it go from here.
    const Done then = std::move(done);
    then(notKept);
}

}  // namespace lr8::gui
