#include "gui/page/lyrane_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "gui/page/keyboard_texts.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/sequencer/editors/energy_editor.h"
#include "gui/support/message_loop.h"
#include "gui/support/page_fixture.h"
#include "gui/support/project_files_stage.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/snapshot.h"
#include "support/fifo.h"
#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

TEST(LyraneViewRefresh, TheFirstPassIsDirtyAndATickAloneIsNot) {
    PageFixture f;
    EXPECT_TRUE(f.view->refreshPass());
    EXPECT_FALSE(f.view->refreshPass());
    f.hooks.transportTicked();
    EXPECT_FALSE(f.view->refreshPass());
    f.hooks.stepAdvanced();
    EXPECT_TRUE(f.view->refreshPass());
}

// What a menu, a layer or an editor reads as it opens goes through the read
// lane and marks nothing: the next pass is no full one. SYNC changes the model.
TEST(LyraneViewRefresh, OpeningMenusLayersAndEditorsAsksForNoFullPass) {
    PageFixture f;
    LyraneView& v = *f.view;
    SeqSection& seq = v.getSeqSection();
    v.refreshPass();
    struct Case {
        const char* what;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the EVOLVE menu", [&] { seq.evolveMenuItems(); }},
        {"the FORM menu", [&] { seq.setsGrid().formMenuContext(3); }},
        {"the curve editor", [&] { EnergyEditor editor(&v.getContext()); }},
        {"the CLEAR menu", [&] { v.getGlobalControls().onClear(); }},
        {"the arm layer", [&] { v.setArmMode(true); }},
    };
    for (const Case& c : cases) {
        c.open();
        EXPECT_FALSE(v.refreshPass()) << c.what;
    }
    seq.sync.onClick();
    EXPECT_TRUE(v.refreshPass()) << "SYNC";
}

TEST(LyraneViewRefresh, TheStatusLineFollowsTheRecordingState) {
    PageFixture f;
    f.view->refreshPass();
    EXPECT_TRUE(f.view->getStatusText().startsWith("REC off"));
    {
        const std::lock_guard<app::ModelLock> lock(f.model().lock);
        f.model().recording = true;
        f.model().editingSeq = 3;
        f.model().selectedStep = 7;
    }
    f.view->refreshPass();
    EXPECT_EQ(f.view->getStatusText(), keyboardStatusText({true, false, "overdub", true, false, 1, 3, 7}));
}

// The line between the buttons and the pills says what plays; while work is
// not kept it says that instead, until it is kept again.
TEST(LyraneViewRefresh, TheNoticeLineSaysWhatPlaysAndWhatIsNotKept) {
    PageFixture f;
    f.view->getProjectFiles().quiet = true;  // no box in a headless test
    const TopSection& top = f.view->getTopSection();
    f.view->showOutput("no sound device: playing to the null output");
    EXPECT_EQ(top.notice(), "no sound device: playing to the null output");
    EXPECT_FALSE(top.noticeIsTrouble());

    f.hooks.keeping.failed(WorkKeeping::Place::Storage, "/w/s.json", "No space left on device");
    f.view->takeKeepingNews();
    EXPECT_EQ(top.notice(),
              "Your work is not kept: could not write /w/s.json (No space left on device) - trying again");
    EXPECT_TRUE(top.noticeIsTrouble());
    f.view->showOutput("playing to the null output");
    EXPECT_TRUE(top.noticeIsTrouble()) << "what is not kept comes first";

    f.hooks.keeping.worked(WorkKeeping::Place::Storage);
    f.view->takeKeepingNews();
    EXPECT_EQ(top.notice(), "Your work is kept again in /w/s.json");
    EXPECT_FALSE(top.noticeIsTrouble());
}

// The line judges the work as the quit's question does: while the recovery
// copy in place holds the work, the note written beside it, which the disk
// does not answer (a FIFO nobody reads), leaves the line quiet (it said "Your
// work is not kept yet" while the question said "Your work is kept"); once
// the work moves on past what the copy holds, the line says it is not kept.
TEST(LyraneViewRefresh, TheNoticeLineSaysTheWorkIsNotKeptOnlyWhereNoCopyHoldsIt) {
    const test::TempFolder temp;
    const juce::File folder(juce::String(temp.path().string()));
    PageFixture f(std::nullopt, folder.getChildFile("s.json").getFullPathName().toStdString());
    ProjectFiles& files = f.view->getProjectFiles();
    files.quiet = true;  // no box in a headless test
    const TopSection& top = f.view->getTopSection();
    const juce::File copy = files.recoveryFolder.getChildFile(kRecoveryProjectName);
    ASSERT_TRUE(files.recoveryFolder.createDirectory());
    const std::string note =
        files.recoveryFolder.getChildFile(kRecoveryStateName).getFullPathName().toStdString() + ".tmp";
    ASSERT_TRUE(test::makeFifo(note));
    const auto setTempo = [&f](double bpm) {
        const std::lock_guard<app::ModelLock> lock(f.model().lock);
        f.model().setTempo(bpm);
    };

    // A save names the project: the copy is written, then the note naming it hangs.
    setTempo(131);
    ASSERT_TRUE(files.saveProject(folder.getChildFile("song.lyrane"))) << files.status;
    ASSERT_TRUE(runMessageLoopUntil(
        [&] {
            const std::optional<KeepingNotices::Write> writing = files.writeUnderWay();
            return savedTempo(copy) == 131 && writing && writing->runMs >= KeepingNotices::kUnansweredSaidAfterMs + 100;
        },
        20000))
        << "the copy never held the work while its note was being written";
    f.view->takeKeepingNews();
    EXPECT_FALSE(top.noticeIsTrouble()) << top.notice();
    EXPECT_FALSE(top.notice().contains("not kept")) << top.notice();

    // The work moves on; the copy's writer still waits on the note.
    setTempo(132);
    files.judgeTitleNow();
    f.view->takeKeepingNews();
    EXPECT_TRUE(top.notice().startsWith("Your work is not kept yet: the disk has not answered for ")) << top.notice();
    EXPECT_TRUE(top.notice().endsWith("(the recovery copy " + copy.getFullPathName() + ")")) << top.notice();
    EXPECT_TRUE(top.noticeIsTrouble());

    ASSERT_TRUE(test::drainUntil(note, [&] { return !files.writeUnderWay() && savedTempo(copy) == 132; }))
        << "the disk answered, and the newest work was never written";
}

TEST(LyraneViewLayout, ThePageFollowsTheFoldOutsAndTheAutomationPanel) {
    PageFixture f;
    LyraneView& v = *f.view;
    EXPECT_EQ(v.getWidth(), 917);
    EXPECT_EQ(v.getHeight(), 1080);
    EXPECT_EQ(v.getPage().getHeight(), 1931);
    EXPECT_EQ(v.keyboardBlockY(), 1760);
    EXPECT_EQ(v.getColumn(), juce::Rectangle<int>(20, 0, 877, 1752));
    EXPECT_EQ(v.getKeyboard().getBounds(), juce::Rectangle<int>(30, 1784, 857, 82));
    EXPECT_FLOAT_EQ(v.getKeyboard().getKeyWidth(), 857.0f / 22.0f);
    EXPECT_EQ(v.getDrumSection().getBounds(), juce::Rectangle<int>(20, 1024, 877, 710));
    EXPECT_FALSE(v.getAutoSection().isVisible());

    SeqSection& seq = v.getSeqSection();
    seq.voiceOpen = seq.chipOpen = seq.twistOpen = seq.cauldronOpen = true;
    seq.onFoldChanged();
    EXPECT_EQ(v.contentHeight(), 2332);
    EXPECT_EQ(v.getPage().getHeight(), 2511);
    EXPECT_EQ(v.keyboardBlockY(), 2340);
    EXPECT_EQ(seq.preferredHeight(877), 1943);

    v.setArmMode(true);
    v.getAutomationButton().onClick();
    EXPECT_TRUE(v.isAutomationShown());
    EXPECT_TRUE(v.getAutomationButton().getToggleState());
    EXPECT_EQ(v.getWidth(), 1427);
    EXPECT_EQ(v.getPage().getWidth(), 1427);
    EXPECT_EQ(v.getColumn().getX(), 20);
    EXPECT_EQ(v.keyboardBlockX(), 20);
    EXPECT_EQ(v.getAutoSection().getBounds(), juce::Rectangle<int>(905, 0, 502, 1669));
    EXPECT_TRUE(v.isArmMode()) << "showing the panel keeps arm mode";

    // Scrolled down 1000 pixels, the panel's top 1000 rows are out of sight.
    v.getViewport().setViewPosition(0, 1000);
    EXPECT_EQ(v.visibleAutomationArea(), juce::Rectangle<int>(905, 0, 502, 669));

    v.getAutoSection().onClose();
    EXPECT_FALSE(v.isAutomationShown());
    EXPECT_FALSE(v.isArmMode());
    EXPECT_FALSE(v.getArmLayer().isVisible());
    EXPECT_EQ(v.getWidth(), 917);
    EXPECT_TRUE(v.visibleAutomationArea().isEmpty());
}

TEST(LyraneViewPaint, ThePageBackdropAndKeyboardBlockPaintTheirColours) {
    PageFixture f;
    f.view->refreshPass();
    juce::Component& page = f.view->getPage();
    const juce::Image image = snapshotImage(page, {});
    writePng(image, ViewFixture::outputFolder().getChildFile("page/page_folded.png"));
    const int x = f.view->keyboardBlockX();
    const int b = f.view->keyboardBlockY() - 8;
    struct Probe {
        const char* where;
        int px, py;
        juce::uint32 argb;
    };
    const Probe probes[] = {
        {"page left of the column", 5, 300, 0xff3e3e3e},
        {"page right of the column", 907, 300, 0xff3e3e3e},
        {"between the column and the block", 400, 1755, 0xff3e3e3e},
        {"block fill right of the wheels", x + 700, b + 126, 0xffe8e4dc},
        {"block fill left of the octave buttons", x + 5, b + 60, 0xffe8e4dc},
    };
    for (const Probe& p : probes) EXPECT_EQ(image.getPixelAt(p.px, p.py).getARGB(), p.argb) << p.where;
    // Under the top picture the VOICE & DELAY and CHIP MODE titles cover a
    // plain fill; the page alone paints it.
    juce::Image backdrop(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g(backdrop);
        page.paint(g);
    }
    EXPECT_EQ(backdrop.getPixelAt(22, 650).getARGB(), 0xffe6e3dbu)
        << "plain fill under the top picture, folded fold-outs";
}

// Relative luminance of an sRGB colour, and the contrast of two as the web's readability rules measure it.
double noteOffsetLuminance(juce::Colour c) {
    auto linear = [](juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
}

double noteOffsetContrast(juce::Colour a, juce::Colour b) {
    const double la = noteOffsetLuminance(a), lb = noteOffsetLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(LyraneViewPaint, NoteOffsetsMinusAndPlusAreWhiteGlyphsOnKeysThatContrastWithThem) {
    PageFixture f;
    f.view->refreshPass();
    juce::Component& page = f.view->getPage();
    Stepper& offset = f.view->getSeqSection().noteOffset;
    const juce::Rectangle<int> stepper = page.getLocalArea(&offset, offset.getLocalBounds());
    const juce::Image image = snapshotImage(page, stepper.expanded(40, 20));
    writePng(image, ViewFixture::outputFolder().getChildFile("page/note_offset.png"));
    for (Btn* button : {&offset.minus, &offset.plus}) {
        SCOPED_TRACE(button->getButtonText());
        // In the image's own pixels: the glyph is the brightest pixel round the
        // button's centre, the key a pixel inside its top-left corner.
        const juce::Rectangle<int> box =
            page.getLocalArea(button, button->getLocalBounds()) - stepper.expanded(40, 20).getPosition();
        juce::Colour glyph = juce::Colours::black;
        for (int y = box.getCentreY() - 3; y <= box.getCentreY() + 3; ++y)
            for (int x = box.getCentreX() - 3; x <= box.getCentreX() + 3; ++x)
                if (noteOffsetLuminance(image.getPixelAt(x, y)) > noteOffsetLuminance(glyph))
                    glyph = image.getPixelAt(x, y);
        const juce::Colour key = image.getPixelAt(box.getX() + 4, box.getY() + 5);
        EXPECT_GT(noteOffsetLuminance(glyph), 0.85) << "white: " << glyph.toDisplayString(true);
        EXPECT_GE(noteOffsetContrast(glyph, key), 3.0)
            << glyph.toDisplayString(true) << " on " << key.toDisplayString(true);
    }
}

juce::MouseEvent pageEvent(juce::Component& page, juce::ModifierKeys mods, int y) {
    const juce::Point<float> at(100.0f, static_cast<float>(y));
    return {juce::Desktop::getInstance().getMainMouseSource(),
            at,
            mods,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            &page,
            &page,
            juce::Time::getCurrentTime(),
            at,
            juce::Time::getCurrentTime(),
            1,
            false};
}

TEST(LyraneViewLayout, ARightButtonDragScrollsThePageAndAMiddleButtonDragDoesNot) {
    PageFixture f;
    juce::Component& page = f.view->getPage();
    PageScroller& scroller = f.view->getPageScroller();
    struct Case {
        juce::ModifierKeys button;
        int scrolled;
    };
    const Case cases[] = {{juce::ModifierKeys::rightButtonModifier, 300},
                          {juce::ModifierKeys::middleButtonModifier, 0},
                          {juce::ModifierKeys::leftButtonModifier, 0}};
    for (const Case& c : cases) {
        f.view->getViewport().setViewPosition(0, 400);
        scroller.mouseDown(pageEvent(page, c.button, 900));
        // The page moves with the mouse, so the event's page y stays put while the screen y falls.
        scroller.mouseDrag(pageEvent(page, c.button, 600));
        scroller.mouseUp(pageEvent(page, {}, 600));
        EXPECT_EQ(f.view->getViewport().getViewPositionY(), 400 + c.scrolled) << c.button.getRawFlags();
    }
}

}  // namespace
}  // namespace lr8::gui
