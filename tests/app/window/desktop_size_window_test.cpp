#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gui/look/view_colours.h"
// X's headers come with these: after the project's, whose names X's macros
// would spoil.
#include "app/running_program.h"
#include "app/window/desktop_windows.h"
#include "app/window/window_manager.h"
// It calls the X library itself: compiled on its own, not batched with the
// other window tests.
#include <X11/Xlib.h>

// The window as the desktop sizes it: a window manager may give the window
// another size than the one it asked for (a tiling one always does). The page
// then stays whole, centred, with its own backdrop round it, as the display
// shows it.

namespace lr8::app {
namespace {

using test::waitFor;
using test::xdotool;

constexpr int kSizedShownMs = 60000;
constexpr int kSizedManagerMs = 5000;
// A picture that has not changed for this many polls, 50 ms apart, is drawn.
constexpr int kSizedStillPolls = 4;
const juce::String kSizedTitle = "Lyrane 8 - Untitled";

// How far the page's content lies from each edge of the window's content
// area: the pixels that are not the page's backdrop.
struct Content {
    int left = 0, right = 0, top = 0, bottom = 0;
    int width = 0, height = 0;
};

Content contentOf(const juce::Image& shot) {
    const juce::Colour backdrop = gui::ViewColours::pageFill;
    int minX = shot.getWidth(), maxX = -1, minY = shot.getHeight(), maxY = -1;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            if (shot.getPixelAt(x, y).withAlpha(1.0f) != backdrop) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    return {minX, shot.getWidth() - 1 - maxX, minY, shot.getHeight() - 1 - maxY, maxX - minX + 1, maxY - minY + 1};
}

bool isBlack(juce::Colour c) { return c.getRed() < 8 && c.getGreen() < 8 && c.getBlue() < 8; }

class DesktopSize : public ::testing::Test {
protected:
    void SetUp() override {
        folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("desktop_size");
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        program = std::make_unique<test::RunningProgram>(std::vector<std::string>{
            "--storage", folder.getChildFile("s.json").getFullPathName().toStdString(), "--null-audio"});
        ASSERT_TRUE(program->started());
        const auto window = program->waitForWindow(kSizedTitle.toStdString());
        ASSERT_TRUE(window) << program->state();
        page = *window;
        windows = std::make_unique<test::ManagedWindows>(program->xDisplay());
        manager = std::make_unique<test::WindowManager>(folder);
        ASSERT_TRUE(manager->managing()) << "the window manager did not start";
        ASSERT_TRUE(waitFor([this] { return windows->frameOf(page) != page; }, kSizedShownMs))
            << "the window manager never framed the window";
    }

    void TearDown() override {
        if (program && page != 0 && !program->exited(0))
            program->closeAndWaitForExit(page, test::RunningProgram::kExitedMs);
        program.reset();
        manager.reset();
    }

    // The window's content area once the page is drawn in it and has stopped
    // drawing it anew (the display shows black until the first paint).
    juce::Image settledShot() const {
        juce::Image shot;
        int still = 0;
        waitFor(
            [&] {
                const juce::Image next = windows->grab(onScreen());
                const bool drawn = contentOf(next).width < next.getWidth() || !isBlack(next.getPixelAt(0, 0));
                const bool same = shot.isValid() && next.getBounds() == shot.getBounds() &&
                                  contentOf(next).left == contentOf(shot).left &&
                                  contentOf(next).width == contentOf(shot).width &&
                                  contentOf(next).top == contentOf(shot).top;
                still = drawn && same ? still + 1 : 0;
                shot = next;
                return still >= kSizedStillPolls;
            },
            kSizedShownMs);
        return shot;
    }

    // The window's content area as far as it lies on the screen (the display
    // gives no picture of an area off it).
    juce::Rectangle<int> onScreen() const {
        Display* display = program->xDisplay();
        const juce::Rectangle<int> screen(0, 0, DisplayWidth(display, DefaultScreen(display)),
                                          DisplayHeight(display, DefaultScreen(display)));
        return windows->bounds(page).getIntersection(screen);
    }

    void keep(const juce::Image& shot, const juce::String& name) const {
        juce::FileOutputStream out(folder.getChildFile(name));
        if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(shot, out);
    }

    juce::File folder;
    std::unique_ptr<test::RunningProgram> program;
    std::unique_ptr<test::ManagedWindows> windows;
    std::unique_ptr<test::WindowManager> manager;
    Window page = 0;
};

TEST_F(DesktopSize, ThePageStaysWholeAndCentredOnItsBackdropInAnySizeTheManagerGives) {
    // The window as the program sized it: the page fills it.
    const juce::Image natural = settledShot();
    keep(natural, "natural.png");
    const Content asFitted = contentOf(natural);
    ASSERT_GT(asFitted.width, 0) << "nothing of the page shows";
    // The window may reach below the screen: its size is the window's, the
    // content's height what lies between its insets.
    const int fittedWidth = windows->bounds(page).getWidth(), fittedHeight = windows->bounds(page).getHeight();
    const int contentHeight = fittedHeight - asFitted.top - asFitted.bottom;

    struct Size {
        const char* what;
        int width, height;
    };
    const Size sizes[] = {
        {"wider", fittedWidth + 600, 1000},
        {"smaller", 700, 600},
        {"wide and low", 1800, 400},
        {"narrow and tall", 500, 1000},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        ASSERT_TRUE(xdotool("windowsize " + std::to_string(page) + " " + std::to_string(size.width) + " " +
                            std::to_string(size.height)));
        ASSERT_TRUE(waitFor(
            [&] {
                const juce::Rectangle<int> b = windows->bounds(page);
                return b.getWidth() == size.width && b.getHeight() == size.height;
            },
            kSizedManagerMs))
            << "the window manager did not give the size: " << windows->bounds(page).toString();
        const juce::Image shot = settledShot();
        keep(shot, juce::String(size.what).replaceCharacter(' ', '_') + ".png");
        const Content seen = contentOf(shot);

        // Whole: the page's content at one scale, the largest that fits and
        // never above the program's own.
        const double scale = static_cast<double>(seen.width) / asFitted.width;
        const double fits = std::min(
            {1.0, static_cast<double>(size.width) / fittedWidth, static_cast<double>(size.height) / fittedHeight});
        EXPECT_NEAR(scale, fits, 0.01) << "the page's width";
        EXPECT_NEAR(static_cast<double>(seen.height) / contentHeight, fits, 0.01) << "the page's height";
        // Centred: what lies round the content as fitted, scaled, and the
        // rest shared alike between the two sides.
        EXPECT_NEAR(seen.left - seen.right, (asFitted.left - asFitted.right) * scale, 2.0)
            << "left " << seen.left << ", right " << seen.right;
        EXPECT_NEAR(seen.top - seen.bottom, (asFitted.top - asFitted.bottom) * scale, 2.0)
            << "top " << seen.top << ", bottom " << seen.bottom;
        // Round it the page's backdrop, never black.
        for (const juce::Point<int> corner :
             {juce::Point<int>(0, 0), juce::Point<int>(shot.getWidth() - 1, 0),
              juce::Point<int>(0, shot.getHeight() - 1), juce::Point<int>(shot.getWidth() - 1, shot.getHeight() - 1)}) {
            const juce::Colour c = shot.getPixelAt(corner.x, corner.y);
            EXPECT_FALSE(isBlack(c)) << "black at " << corner.toString() << ": " << c.toDisplayString(false);
        }
    }
}

}  // namespace
}  // namespace lr8::app
