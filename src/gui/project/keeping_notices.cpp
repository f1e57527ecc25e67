/*
 * Turns the news a WorkKeeping reports into words for the musician: a sentence for the say
 * callback, a box or notice for the tell callbacks, and a line held in shown. poll() drains the
 * news, take() speaks each item and updates failures and keptAgain, and updateLine() then derives
 * shown and trouble from those two. The kept-again line ends only inside poll(), so poll() has to
 * be called repeatedly, with times from one clock.
 */
#include "gui/project/keeping_notices.h"

#include "gui/kit/utf8.h"

namespace lr8::gui {

namespace {

using Kind = WorkKeeping::News::Kind;

constexpr const char* kNotKeptTitle = "Your work is not being kept";
constexpr const char* kSetAsideTitle = "The stored session was set aside";
constexpr const char* kTemporaryTakenTitle = "Newer work was found";

// Where the newer work left in the storage file's temporary went.
juce::String temporaryWent(const WorkKeeping::News& news, const juce::String& storagePath) {
    // Must be tested first: with both texts empty, the next test would also match and name an
    // empty path.
    if (news.keptAs.empty() && news.reason.empty()) return "it is now the storage file " + storagePath;
    if (news.reason.empty())
        return "Lyrane 8 started with it, and it is kept as " + utf8(news.keptAs) +
               " until the storage file can be written";
    return "Lyrane 8 started with it, but it could not be kept under a name of its own (" + utf8(news.reason) + ")";
}

juce::String sayLine(const WorkKeeping::News& news, const juce::String& storagePath) {
    const juce::String path = utf8(news.path);
    switch (news.kind) {
        case Kind::Failed:
            return "the work is not kept: could not write " + placeName(news.place) + " " + path + " (" +
                   utf8(news.reason) + "); trying again";
        case Kind::Recovered: return "the work is kept again: " + placeName(news.place) + " " + path + " is written";
        case Kind::FileSetAside:
            return "could not read the storage file " + path + " (" + utf8(news.reason) +
                   "): Lyrane 8 started without it; its bytes are kept as " + utf8(news.keptAs);
        // Here keptAs is a name inside the storage file, not a path, so the sentence names
        // storagePath instead of news.path.
        case Kind::SessionSetAside:
            return "could not read the session stored in " + storagePath +
                   ": Lyrane 8 started without it; it is kept in that file under \"" + utf8(news.keptAs) + "\"";
        case Kind::TemporaryTaken:
            return "found newer work in " + path +
                   ", which the last save could not move into place: " + temporaryWent(news, storagePath);
    }
    return {};
}

// The last return serves every kind not tested above it. take() comes here with FileSetAside,
// SessionSetAside and TemporaryTaken only; a further kind needs its own branch.
juce::String setAsideBoxText(const WorkKeeping::News& news, const juce::String& storagePath) {
    if (news.kind == Kind::TemporaryTaken)
        return "Lyrane 8 found newer work in\n" + utf8(news.path) +
               "\nwhich its last save could not move into place.\n\n" + temporaryWent(news, storagePath) + ".";
    if (news.kind == Kind::SessionSetAside)
        return "Lyrane 8 could not read the session stored in\n" + storagePath +
               "\nso it started without it.\n\nThe old session is kept in that file under \"" + utf8(news.keptAs) +
               "\".";
    return "Lyrane 8 could not read its storage file\n" + utf8(news.path) + "\n(" + utf8(news.reason) +
           "), so it started without it.\n\nThe file's bytes are kept as\n" + utf8(news.keptAs);
}

}  // namespace

// The names are worded to stand in mid-sentence, after "could not write".
juce::String placeName(WorkKeeping::Place place) {
    switch (place) {
        case WorkKeeping::Place::Storage: return "the storage file";
        case WorkKeeping::Place::Recovery: return "the recovery copy";
        case WorkKeeping::Place::FileAction: return "the file";
    }
    return {};
}

juce::String KeepingNotices::notKeptBoxText(const WorkKeeping::News& failure) {
    return "Lyrane 8 could not write " + placeName(failure.place) + "\n" + utf8(failure.path) + "\n(" +
           utf8(failure.reason) +
           ").\n\nYour work stays open and Lyrane 8 keeps trying; the line at the top of the page says so until it "
           "works again. To keep the work meanwhile, save the project somewhere else with FILE > Save As...";
}

// Without a tellInNotice, tellWhilePlaying copies the member tell, so tell must be declared before
// it in the class: members are initialised in declaration order.
KeepingNotices::KeepingNotices(WorkKeeping& watched, juce::String storage, Say sayLine, Tell tellInBox,
                               Tell tellInNotice)
    : keeping(watched),
      storagePath(std::move(storage)),
      say(std::move(sayLine)),
      tell(std::move(tellInBox)),
      tellWhilePlaying(tellInNotice ? std::move(tellInNotice) : tell) {}

// Returns true only when the line or the trouble flag differs afterwards. A second failure behind
// a standing one is still spoken, but returns false.
bool KeepingNotices::poll(double nowMs) {
    bool changed = false;
    if (keeping.hasNews()) {
        for (const WorkKeeping::News& news : keeping.takeNews()) take(news, nowMs);
        changed = true;
    }
    if (keptAgain.isNotEmpty() && nowMs >= keptAgainUntilMs) {
        keptAgain.clear();
        changed = true;
    }
    if (!changed) return false;
    const juce::String before = shown;
    const bool troubleBefore = trouble;
    updateLine();
    return shown != before || trouble != troubleBefore;
}

void KeepingNotices::take(const WorkKeeping::News& news, double nowMs) {
    say(sayLine(news, storagePath));
    switch (news.kind) {
        case Kind::Failed:
            // One box a streak: while any write fails, the line says the rest.
            if (failures.empty()) tellWhilePlaying(kNotKeptTitle, notKeptBoxText(news));
            failures.push_back(news);
            keptAgain.clear();
            break;
        case Kind::Recovered:
            // Matches by place, not path, and removes repeats. With Storage failed twice and
            // Recovery once, Storage's recovery leaves one failure, so trouble stays and nothing
            // is said to be kept again.
            std::erase_if(failures, [&news](const WorkKeeping::News& f) { return f.place == news.place; });
            if (failures.empty()) {
                keptAgain = "Your work is kept again in " + utf8(news.path);
                keptAgainUntilMs = nowMs + kKeptAgainShownMs;
            }
            break;
        // A start's findings leave failures and keptAgain alone, so the line does not change.
        case Kind::FileSetAside:
        case Kind::SessionSetAside: tell(kSetAsideTitle, setAsideBoxText(news, storagePath)); break;
        case Kind::TemporaryTaken: tell(kTemporaryTakenTitle, setAsideBoxText(news, storagePath)); break;
    }
}

void KeepingNotices::updateLine() {
    trouble = !failures.empty();
    if (!trouble) {
        shown = keptAgain;
        return;
    }
    // The oldest failure still standing is shown; once its place recovers, the next oldest takes
    // the line. The return above keeps front() off an empty list.
    const WorkKeeping::News& first = failures.front();
    shown =
        "Your work is not kept: could not write " + utf8(first.path) + " (" + utf8(first.reason) + ") - trying again";
}

}  // namespace lr8::gui
