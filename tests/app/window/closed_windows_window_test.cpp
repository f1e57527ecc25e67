#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/window/page_spots.h"
#include "gui/support/view_fixture.h"
#include "session/lyrane.h"
// X's headers come with these: after the project's, whose names X's macros
// (None, Status, KeyPress, ...) would spoil.
#include "app/running_program.h"
#include "app/window/desktop_windows.h"

// What a menu, call-out, box, question or chooser covered is drawn again once it
// closes, on a display without a window manager or compositor (where nothing
// else repaints the page) and with the page kept still: no pointer over it,
// the transport stopped.

namespace lr8::app {
namespace {

using test::Action;
using test::PageSpots;
using test::Screen;
using test::waitFor;
using test::words;
using test::xdotool;

constexpr int kInRow = 3;
// The share of the uncovered area's pixels that may differ from before the
// window opened (none does on a still page; a few for safety).
constexpr double kMostChanged = 0.002;
// Each wait ends as soon as the window shows or goes; a sanitizer build on two
// busy cores has taken more than 20 s to open one.
constexpr int kWindowMs = 60000;
// A page that still draws what it restored takes long on a busy machine under
// the sanitizers; a page that never rests fails.
constexpr int kRestMs = 60000;
// How long the page may take to draw again what a window covered, beyond the
// time the program took to close the window: a busy machine's program is as
// slow to draw as it was to close. Nothing may be sent to the program
// meanwhile: a window left on the page by a missed exposure stays until
// something else reaches the program, and a sign asked of the program would
// be that something.
constexpr int kComeBackMs = 2500;
// The file name box of the framework's chooser, above the chooser's bottom edge.
constexpr int kFileBoxAboveBottom = 63;

juce::File scratchFolder() {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("closed_windows");
    folder.deleteRecursively();
    (void)folder.createDirectory();
    return folder;
}

juce::File shotFile(const juce::String& name) {
    return juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("closed_windows_" + name + ".png");
}

// A project as the program writes it, at a tempo of its own.
std::string projectAtTempo(double bpm) {
    gui::ViewFixture fixture;
    fixture.act([bpm](Lyrane& model) { model.setTempo(bpm); });
    return fixture.read([](Lyrane& model) { return model.projectText(); });
}

double changedShare(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) return 1.0;
    const juce::Image::BitmapData pixelsA(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB(b, juce::Image::BitmapData::readOnly);
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pixelsA.getPixelColour(x, y) != pixelsB.getPixelColour(x, y)) ++changed;
    return static_cast<double>(changed) / (a.getWidth() * a.getHeight());
}

void writePng(const juce::Image& image, const juce::File& file) {
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

struct ClosedWindows : ::testing::Test {
    void SetUp() override {
        folder = scratchFolder();
        const juce::File recovery = folder.getChildFile("s.recovery");
        (void)recovery.createDirectory();
        // Work restored at start that no file holds: the project has changes.
        ASSERT_TRUE(recovery.getChildFile("current.lyrane").replaceWithText(projectAtTempo(97)));
        ASSERT_TRUE(folder.getChildFile("other.lyrane").replaceWithText(projectAtTempo(101)));
        ASSERT_TRUE(folder.getChildFile("broken.lyrane").replaceWithText("not a project"));
        spots = test::pageSpots();
        // The program's home, with the documents folder where its choosers
        // start, is the scratch folder.
        program = std::make_unique<test::RunningProgram>(
            std::vector<std::string>{"--storage", folder.getChildFile("s.json").getFullPathName().toStdString(),
                                     "--null-audio"},
            std::string(),
            std::vector<test::RunningProgram::Variable>{{"HOME", folder.getFullPathName().toStdString()}});
        ASSERT_TRUE(program->started());
        const auto window = program->waitForWindow("Lyrane 8 - Untitled *");
        ASSERT_TRUE(window) << "no window titled \"Lyrane 8 - Untitled *\": " << program->state();
        page = *window;
        screen = std::make_unique<Screen>(program->xDisplay());
        origin = screen->bounds(page).getPosition();
        // The pointer rests on plain page, away from every window that opens.
        ASSERT_TRUE(xdotool(pointAt(spots.plain)));
        ASSERT_TRUE(takeRestingPage());
    }

    void TearDown() override {
        if (program && page != 0) program->closeAndWaitForExit(page, 15000);
    }

    std::string pointAt(juce::Point<int> inWindow) const {
        const juce::Point<int> at = origin + inWindow;
        return "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y);
    }

    // The page's picture once it shows the same twice in a row; every window
    // that opens and closes must leave it so. False when it never rests.
    bool takeRestingPage() {
        juce::Image earlier;
        restingPage = screen->grabAll();
        const bool rests = waitFor(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                earlier = restingPage;
                restingPage = screen->grabAll();
                return changedShare(restingPage, earlier) == 0.0;
            },
            kRestMs);
        if (!rests) {
            // The last two pictures, to see what kept moving.
            writePng(earlier, shotFile("not_resting_earlier"));
            writePng(restingPage, shotFile("not_resting_later"));
        }
        return rests;
    }

    // The area the shown windows cover, added to `covered`, once one titled
    // `title` (any one without a title asked for) is among them; that one's
    // area in `shown`.
    bool waitForWindowOver(const std::optional<juce::String>& title, juce::Rectangle<int>& covered,
                           juce::Rectangle<int>& shown) const {
        return waitFor(
            [&] {
                bool titled = false;
                for (Window w : screen->others(page)) {
                    const juce::Rectangle<int> area = screen->bounds(w);
                    covered = covered.isEmpty() ? area : covered.getUnion(area);
                    if (!titled && (!title || screen->title(w) == *title)) {
                        titled = true;
                        shown = area;
                    }
                }
                return titled;
            },
            kWindowMs);
    }

    bool waitForWindowOver(const std::optional<juce::String>& title, juce::Rectangle<int>& covered) const {
        juce::Rectangle<int> shown;
        return waitForWindowOver(title, covered, shown);
    }

    // Opens a window over the page with `open` (after `prelude`, which opens
    // another first), waits until one titled `title` is shown, closes it with
    // `close` and expects the page to show again, where the windows stood,
    // its resting picture.
    void openAndClose(const juce::String& name, const Action& open, const juce::String& title, const Action& close,
                      const Action& prelude = {}) {
        SCOPED_TRACE(name.toStdString());
        const juce::Image& before = restingPage;
        juce::Rectangle<int> covered;
        if (prelude) {
            ASSERT_TRUE(prelude());
            ASSERT_TRUE(waitForWindowOver(std::nullopt, covered)) << "nothing opened before \"" << title << "\"";
        }
        ASSERT_TRUE(open());
        juce::Rectangle<int> shown;
        ASSERT_TRUE(waitForWindowOver(title, covered, shown)) << "nothing titled \"" << title << "\" opened";
        covered = covered.getIntersection(before.getBounds());
        shown = shown.getIntersection(before.getBounds());
        // Drawn: its area no longer shows the page (a window opened before it
        // may have closed and left the rest of `covered` to the page).
        waitFor([&] { return changedShare(screen->grab(shown), before.getClippedImage(shown)) > 0.2; }, kWindowMs);
        writePng(screen->grabAll(), shotFile(name + "_open"));

        const auto closing = std::chrono::steady_clock::now();
        ASSERT_TRUE(close());
        ASSERT_TRUE(waitFor([&] { return screen->others(page).empty(); }, kWindowMs)) << "it never closed";
        const int closedInMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - closing).count());
        const int comeBackMs = kComeBackMs + closedInMs;
        double changed = 1.0;
        const bool back = waitFor(
            [&] {
                changed = changedShare(screen->grab(covered), before.getClippedImage(covered));
                return changed <= kMostChanged;
            },
            comeBackMs);
        writePng(screen->grabAll(), shotFile(name + "_closed"));
        EXPECT_TRUE(back) << "after " << comeBackMs << " ms (" << closedInMs << " ms of them to close) "
                          << changed * 100 << " % of the area it covered still differs from the page at rest";
    }

    // A click on plain page, which gives the page the keys again (with no
    // window manager nothing else does once a dialog has gone), then `keys`.
    Action pageKeys(const std::string& keys) const { return words(pointAt(spots.plain) + " click 1 key " + keys); }

    // The path of `file` in the scratch folder typed into the file name box
    // of the chooser that is open (its box is in its bottom row) and taken:
    // the first Return goes to the file's folder, the second takes the file.
    Action typeIntoChooser(const juce::String& file) const {
        return [this, file] {
            const std::vector<Window> shown = screen->others(page);
            if (shown.size() != 1) return false;
            const juce::Rectangle<int> chooser = screen->bounds(shown.front());
            const juce::Point<int> box(chooser.getCentreX(), chooser.getBottom() - kFileBoxAboveBottom);
            return xdotool("mousemove " + std::to_string(box.x) + " " + std::to_string(box.y) +
                           " click 1 key ctrl+a type --delay 20 '" +
                           folder.getChildFile(file).getFullPathName().toStdString() + "'") &&
                   xdotool("key Return Return");
        };
    }

    juce::File folder;
    juce::Image restingPage;
    PageSpots spots;
    std::unique_ptr<test::RunningProgram> program;
    std::unique_ptr<Screen> screen;
    Window page = 0;
    juce::Point<int> origin;
};

TEST_F(ClosedWindows, MenusQuestionsChoosersCallOutsAndBoxesLeaveNothingOnThePage) {
    const Action clickPlain = words(pointAt(spots.plain) + " click 1");
    const Action clickFile = words(pointAt(spots.file) + " click 1 " + pointAt(spots.plain));
    const Action escape = words("key Escape");
    for (int i = 0; i < kInRow; ++i) openAndClose("menu_" + juce::String(i), clickFile, test::kMenuWindow, clickPlain);
    // The call-out of the curves, from a menu of the sequencer (it has no title).
    const Action clickEvolve = words(pointAt(spots.evolveMenu) + " click 1 " + pointAt(spots.plain));
    for (int i = 0; i < kInRow; ++i)
        openAndClose("call_out_" + juce::String(i), words("key Down Down Down Return"), "", escape, clickEvolve);
    for (int i = 0; i < kInRow; ++i)
        openAndClose("question_" + juce::String(i), pageKeys("ctrl+n"), "Unsaved changes", escape);
    for (int i = 0; i < kInRow; ++i)
        openAndClose("chooser_" + juce::String(i), pageKeys("ctrl+shift+s"), "Save the project as", escape);

    // Saved, then another project opened through the chooser.
    juce::Rectangle<int> covered;
    ASSERT_TRUE(pageKeys("ctrl+s")());
    ASSERT_TRUE(waitForWindowOver("Save the project as", covered));
    ASSERT_TRUE(typeIntoChooser("saved.lyrane")());
    ASSERT_TRUE(program->waitForWindow("Lyrane 8 - saved", kWindowMs)) << "the project was not saved";
    ASSERT_TRUE(pageKeys("ctrl+o")());
    ASSERT_TRUE(waitForWindowOver("Open a project", covered));
    ASSERT_TRUE(typeIntoChooser("other.lyrane")());
    ASSERT_TRUE(program->waitForWindow("Lyrane 8 - other", kWindowMs)) << "the project did not open";
    ASSERT_TRUE(waitFor([&] { return screen->others(page).empty(); }, kWindowMs));
    // The other project's page, drawn whole as it opened.
    ASSERT_TRUE(takeRestingPage());

    for (int i = 0; i < kInRow; ++i)
        openAndClose("after_open_menu_" + juce::String(i), clickFile, test::kMenuWindow, clickPlain);
    openAndClose("after_open_chooser", pageKeys("ctrl+o"), "Open a project", escape);
    openAndClose("after_open_box", typeIntoChooser("broken.lyrane"), "The project did not open", words("key Return"),
                 pageKeys("ctrl+o"));
}

}  // namespace
}  // namespace lr8::app
