/*
 * A timer polls the two files' writes and the file actions, and nothing is reported until all of
 * them have ended. The look then becomes a Kept, which goes to the owner's callback and from which
 * the question's title and text are worded. Both wordings branch on the same two fields, notKept
 * and keptIn, so they agree.
 */
#include "gui/project/keeping/quit_keeping.h"

#include "gui/kit/utf8.h"
#include "gui/project/keeping/keeping_notices.h"

namespace lr8::gui {

QuitKeeping::QuitKeeping(std::string storageFile, Look storageLook, std::string recoveryFile, Look recoveryLook,
                         Done whenDone, LookAtOthers othersLook, Looks howLong)
    : storagePath(std::move(storageFile)),
      storage(std::move(storageLook)),
      recoveryPath(std::move(recoveryFile)),
      recovery(std::move(recoveryLook)),
      done(std::move(whenDone)),
      others(std::move(othersLook)),
      looks(howLong) {
    // The first look comes one interval from now, so the callback never runs inside the
    // constructor.
    startTimer(looks == Looks::Follow ? kFollowEveryMs : kLookEveryMs);
}

QuitKeeping::~QuitKeeping() { stopTimer(); }

std::optional<QuitKeeping::Kept> QuitKeeping::look() const {
    const End stored = storage();
    const End recovered = recovery();
    const Others files = others ? others() : Others{};
    if (!stored.written || !recovered.written || !files.ended) return std::nullopt;
    Kept kept;
    const juce::String storageFile = placeName(WorkKeeping::Place::Storage) + " " + utf8(storagePath);
    const juce::String recoveryCopy = placeName(WorkKeeping::Place::Recovery) + " " + utf8(recoveryPath);
    if (stored.trouble) kept.notKept.add(storageFile + " (" + utf8(*stored.trouble) + ")");
    if (recovered.trouble) kept.notKept.add(recoveryCopy + " (" + utf8(*recovered.trouble) + ")");
    // A stuck file action adds its line but leaves keptIn alone: with both copies written, the
    // work still counts as kept.
    for (const juce::String& file : files.stuck)
        kept.notKept.add(placeName(WorkKeeping::Place::FileAction) + " " + file);
    // What holds the work though something else was not written.
    if (!stored.trouble && !recovered.trouble)
        kept.keptIn = storageFile + " and " + recoveryCopy;
    else if (!stored.trouble || !recovered.trouble)
        kept.keptIn = stored.trouble ? recoveryCopy : storageFile;
    return kept;
}

void QuitKeeping::timerCallback() {
    const std::optional<Kept> kept = look();
    // `said` starts empty, so when following, the first look that finds everything ended is
    // reported, and later ones only if they differ.
    if (!kept || (looks == Looks::Follow && kept == said)) return;
    if (looks == Looks::UntilEnded) stopTimer();
    said = kept;
    // The last thing it does: the owner may let it go from here.
    const Done then = done;
    then(*kept);
}

// The title says what the text says: where a copy holds the work though
// another file was not written, the work is kept.
juce::String quitQuestionTitle(const QuitKeeping::Kept& kept) {
    if (kept.notKept.isEmpty()) return "Your work is kept";
    return kept.keptIn.isNotEmpty() ? "Your work is kept, but not every file was written"
                                    : "Your work could not be kept";
}

// An empty keptIn beside a non-empty notKept means both the storage file and the recovery copy
// failed, the one case worded as a loss.
juce::String quitQuestionText(const QuitKeeping::Kept& kept) {
    if (kept.notKept.isEmpty())
        return "Lyrane 8 has written the work since it asked: it is kept in " + kept.keptIn +
               ", so nothing is lost if you quit now.";
    const juce::String written = "Lyrane 8 could not write\n" + kept.notKept.joinIntoString("\n") + "\n\n";
    if (kept.keptIn.isNotEmpty())
        return written + "The work is kept in " + kept.keptIn +
               ", so nothing is lost if you quit now. Save the project somewhere else as well, or quit anyway.";
    return written +
           "If you quit now, the work since it was last kept is lost. Save the project somewhere else first, or quit "
           "anyway.";
}

}  // namespace lr8::gui
