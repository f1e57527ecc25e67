/*
 * Waits on a timer for the writes of a quit to end, then gives the owner one account of what
 * failed and what still holds the work. The timer callback gets its facts from the look functions
 * it was given, and quitQuestionText turns the account into the text put to the user.
 */
#include "gui/project/quit_keeping.h"

#include "gui/kit/utf8.h"
#include "gui/project/keeping_notices.h"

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
    // Stopping before done is called keeps a later tick from reporting a second time.
    stopTimer();
    Kept kept;
    const juce::String storageFile = placeName(WorkKeeping::Place::Storage) + " " + utf8(storagePath);
    const juce::String recoveryCopy = placeName(WorkKeeping::Place::Recovery) + " " + utf8(recoveryPath);
    // If only storage fails, notKept gets its line and keptIn names the recovery copy. If both
    // fail, keptIn stays empty; if only a file action is stuck, keptIn names both files.
    if (stored.trouble) kept.notKept.add(storageFile + " (" + utf8(*stored.trouble) + ")");
    if (recovered.trouble) kept.notKept.add(recoveryCopy + " (" + utf8(*recovered.trouble) + ")");
    for (const juce::String& file : files.stuck)
        kept.notKept.add(placeName(WorkKeeping::Place::FileAction) + " " + file);
    // What holds the work though something else was not written.
    if (!stored.trouble && !recovered.trouble)
        kept.keptIn = storageFile + " and " + recoveryCopy;
    else if (!stored.trouble || !recovered.trouble)
        kept.keptIn = stored.trouble ? recoveryCopy : storageFile;
    // The last thing it does: the owner may let it go from here.
    const Done then = std::move(done);
    // The callback was moved into a local, so it outlives this object if the owner destroys it
    // during the call. No member may be touched after this line.
    then(kept);
}

juce::String quitQuestionText(const QuitKeeping::Kept& kept) {
    const juce::String written = "Lyrane 8 could not write\n" + kept.notKept.joinIntoString("\n") + "\n\n";
    if (kept.keptIn.isNotEmpty())
        return written + "The work is kept in " + kept.keptIn +
               ", so nothing is lost if you quit now. Save the project somewhere else as well, or quit anyway.";
    return written +
           "If you quit now, the work since it was last kept is lost. Save the project somewhere else first, or quit "
           "anyway.";
}

}  // namespace lr8::gui
