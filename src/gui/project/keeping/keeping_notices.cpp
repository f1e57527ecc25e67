/*
 * Turns the news taken from WorkKeeping, and the running time of a write still under way, into
 * said lines, boxes and the page's notice line. Everything is driven by poll: it looks at the
 * running write, hands each piece of news to take, gathers the start's findings into a single box,
 * and then lets updateLine rebuild the line from failures, unanswered and keptAgain. These change
 * only during a poll, so the line stays as it is between polls and the kept-again text ends only
 * when poll is called again with a later time.
 */
#include "gui/project/keeping/keeping_notices.h"

#include "gui/kit/utf8.h"

#include <cmath>

namespace lr8::gui {

namespace {

using Kind = WorkKeeping::News::Kind;

constexpr const char* kNotKeptTitle = "Your work is not being kept";
constexpr const char* kSetAsideTitle = "The stored session was set aside";
constexpr const char* kTemporaryTakenTitle = "Newer work was found";
constexpr const char* kRestoredTitle = "The newest work was restored";
constexpr const char* kStartTitle = "Lyrane 8 found work from its last run";

// The kinds poll gathers into the start's box. Failed and Recovered stay out of it, as take
// handles those one by one.
bool saidAtStart(Kind kind) {
    return kind == Kind::FileSetAside || kind == Kind::SessionSetAside || kind == Kind::TemporaryTaken ||
           kind == Kind::WorkRestored;
}

// Asked only for kinds that saidAtStart accepts, so the default stands for the two set-aside
// kinds. A further kind accepted there would get the set-aside title unless it has a case here.
juce::String startTitle(Kind kind) {
    switch (kind) {
        case Kind::TemporaryTaken: return kTemporaryTakenTitle;
        case Kind::WorkRestored: return kRestoredTitle;
        default: return kSetAsideTitle;
    }
}

// The storage file a taken copy replaced, read whole but older.
juce::String olderSetAside(const WorkKeeping::News& news) {
    // The text opens with a semicolon because it is joined to the end of what temporaryWent
    // returns.
    if (news.olderKeptAs.empty()) return {};
    return "; the older storage file is set aside as older, as " + utf8(news.olderKeptAs);
}

// Where the newer work left in the storage file's temporary went.
juce::String temporaryWent(const WorkKeeping::News& news, const juce::String& storagePath) {
    // keptAs and reason together tell three outcomes: both empty, the temporary became the storage
    // file; a name alone, it waits under that name; a reason, it could not be kept under one,
    // whatever keptAs holds.
    if (news.keptAs.empty() && news.reason.empty()) return "it is now the storage file " + storagePath;
    if (news.reason.empty())
        return "Lyrane 8 started with it, and it is kept as " + utf8(news.keptAs) +
               " until the storage file can be written";
    return "Lyrane 8 started with it, but it could not be kept under a name of its own (" + utf8(news.reason) + ")";
}

// "not kept yet: the disk has not answered for N s"
juce::String unansweredText(const KeepingNotices::Write& write) {
    return "not kept yet: the disk has not answered for " + juce::String(static_cast<int>(write.runMs / 1000)) + " s";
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
        case Kind::SessionSetAside:
            return "could not read the session stored in " + storagePath +
                   ": Lyrane 8 started without it; it is kept in that file under \"" + utf8(news.keptAs) + "\"";
        case Kind::TemporaryTaken:
            return "found newer work in " + path +
                   ", which the last save could not move into place: " + temporaryWent(news, storagePath) +
                   olderSetAside(news);
        // Here reason carries the whole sentence to say, not an error text, so it goes out as it
        // stands.
        case Kind::WorkRestored: return utf8(news.reason);
    }
    return {};
}

// What one finding of the start says in the start's box.
juce::String startBoxText(const WorkKeeping::News& news, const juce::String& storagePath) {
    if (news.kind == Kind::TemporaryTaken)
        return "Lyrane 8 found newer work in\n" + utf8(news.path) +
               "\nwhich its last save could not move into place.\n\n" + temporaryWent(news, storagePath) +
               olderSetAside(news) + ".";
    if (news.kind == Kind::WorkRestored) return utf8(news.reason);
    if (news.kind == Kind::SessionSetAside)
        return "Lyrane 8 could not read the session stored in\n" + storagePath +
               "\nso it started without it.\n\nThe old session is kept in that file under \"" + utf8(news.keptAs) +
               "\".";
    return "Lyrane 8 could not read its storage file\n" + utf8(news.path) + "\n(" + utf8(news.reason) +
           "), so it started without it.\n\nThe file's bytes are kept as\n" + utf8(news.keptAs);
}

}  // namespace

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

// When tellInNotice is empty the fallback is the member tell, which is declared before
// tellWhilePlaying and so is already set. The parameter tellInBox has been moved from by then.
KeepingNotices::KeepingNotices(WorkKeeping& watched, juce::String storage, Say sayLine, Tell tellInBox,
                               Tell tellInNotice, Writing writingNow)
    : keeping(watched),
      storagePath(std::move(storage)),
      say(std::move(sayLine)),
      tell(std::move(tellInBox)),
      tellWhilePlaying(tellInNotice ? std::move(tellInNotice) : tell),
      writing(std::move(writingNow)) {}

bool KeepingNotices::lookAtWriting() {
    std::optional<Write> now = writing ? writing() : std::nullopt;
    // A write younger than the limit counts as none, which also takes back the text of an earlier
    // stuck write once that one has ended.
    if (now && now->runMs < kUnansweredSaidAfterMs) now.reset();
    // Whole seconds keep polls within one second equal: 4200 and 4900 ms both become 4000, so the
    // line does not change between them.
    if (now) now->runMs = std::floor(now->runMs / 1000) * 1000;
    const bool same = now.has_value() == unanswered.has_value() &&
                      (!now || (now->runMs == unanswered->runMs && now->path == unanswered->path));
    if (same) return false;
    // Said on standard error once a write, as it is first seen stuck,
    // whichever write of the other place ran longest between.
    if (now) {
        // The place's enum value is the index, so every place must stay below the array's size of
        // three. An empty entry differs from any number, so a place's first stuck write is said
        // even if it is numbered 0.
        std::optional<std::uint64_t>& said = saidWrite[static_cast<std::size_t>(now->place)];
        if (said != now->write)
            say("the work is " + unansweredText(*now) + " writing " + placeName(now->place) + " " + utf8(now->path));
        said = now->write;
    }
    unanswered = std::move(now);
    return true;
}

bool KeepingNotices::poll(double nowMs) {
    bool changed = lookAtWriting();
    if (keeping.hasNews()) {
        // What the start found is one event: one box says all of it.
        juce::StringArray startTexts;
        juce::String title;
        for (const WorkKeeping::News& news : keeping.takeNews()) {
            take(news, nowMs);
            if (!saidAtStart(news.kind)) continue;
            startTexts.add(startBoxText(news, storagePath));
            // One finding keeps its own title; from the second on, the general title replaces it.
            title = startTexts.size() == 1 ? startTitle(news.kind) : juce::String(kStartTitle);
        }
        if (!startTexts.isEmpty()) tell(title, startTexts.joinIntoString("\n\n"));
        changed = true;
    }
    // A recovery taken in this same poll has just set its end ahead of nowMs, so it is not cleared
    // here. One taken at 50000 ms is shown until the first poll at or after 60000.
    if (keptAgain.isNotEmpty() && nowMs >= keptAgainUntilMs) {
        keptAgain.clear();
        changed = true;
    }
    if (!changed) return false;
    // A change of state need not change the line: while a failure holds it, a stuck write going
    // from 3 to 4 s leaves the text and trouble as they were, and poll returns false.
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
            // Removes every entry of the place, so one recovery ends all its failures, however
            // many were added. If another place still fails, the list is not empty and the
            // kept-again text waits for that one.
            std::erase_if(failures, [&news](const WorkKeeping::News& f) { return f.place == news.place; });
            if (failures.empty()) {
                keptAgain = "Your work is kept again in " + utf8(news.path);
                keptAgainUntilMs = nowMs + kKeptAgainShownMs;
            }
            break;
        case Kind::FileSetAside:
        case Kind::SessionSetAside:
        case Kind::TemporaryTaken:
        case Kind::WorkRestored: break;  // said in one box by poll
    }
}

// Chooses one text by rank: a failed write, then an unanswered one, then the kept-again text,
// which may be empty. Only the first two count as trouble.
void KeepingNotices::updateLine() {
    trouble = !failures.empty() || unanswered.has_value();
    if (failures.empty() && unanswered) {
        shown = "Your work is " + unansweredText(*unanswered) + " (" + placeName(unanswered->place) + " " +
                utf8(unanswered->path) + ")";
        return;
    }
    if (!trouble) {
        shown = keptAgain;
        return;
    }
    // The oldest failure still standing is named, so later failures do not alter the line; when
    // its place recovers, the next one moves up.
    const WorkKeeping::News& first = failures.front();
    shown =
        "Your work is not kept: could not write " + utf8(first.path) + " (" + utf8(first.reason) + ") - trying again";
}

}  // namespace lr8::gui
