// The curve editor's call-out box needs a desktop.
#include <gtest/gtest.h>

#include "gui/kit/buttons/btn.h"
#include "gui/look/lyrane_light.h"
#include "gui/self_test_flag.h"
#include "gui/sequencer/editors/energy_editor.h"
#include "gui/sequencer/seq_section.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"

// The framework's own step of its message loop (JUCE 7 builds without modal
// loops offer no public one).
namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace lr8::gui {
namespace {

// Runs pending messages until `done` or about a second has passed.
template <typename Done>
void pumpUntil(Done&& done) {
    const auto end = juce::Time::getMillisecondCounter() + 1000;
    while (!done() && juce::Time::getMillisecondCounter() < end) {
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(5);
    }
}

struct EnergyCurvesBoxTest : ::testing::Test {
    EnergyCurvesBoxTest() {
        ignoreXErrors();
        window.setBounds(100, 100, 400, 300);
        window.addAndMakeVisible(anchor);
        anchor.setBounds(200, 20, 99, 21);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window.setVisible(true);
    }
    ~EnergyCurvesBoxTest() override { window.removeFromDesktop(); }

    ViewFixture fixture;
    juce::Component window;
    Btn anchor{"Evolution", ButtonTone::plain, 11};
};

juce::CallOutBox* boxOf(EnergyEditor* editor) {
    return editor == nullptr ? nullptr : editor->findParentComponentOfClass<juce::CallOutBox>();
}

TEST_F(EnergyCurvesBoxTest, NormallyTheBoxOwnsTheEditorAndGoesWithIt) {
    ASSERT_FALSE(selfTestRunning.load());
    juce::Component::SafePointer<EnergyEditor> editor = openEnergyCurves(&fixture.ctx, anchor);
    ASSERT_NE(editor.getComponent(), nullptr);
    EXPECT_EQ(editor->getBounds().getWidth(), 470);
    juce::CallOutBox* box = boxOf(editor.getComponent());
    ASSERT_NE(box, nullptr);
    box->dismiss();
    pumpUntil([&] { return editor == nullptr; });
    EXPECT_EQ(editor.getComponent(), nullptr);
}

TEST_F(EnergyCurvesBoxTest, TheEvolveMenusCurvesItemOpensTheEditor) {
    SeqSection panel(&fixture.ctx);
    panel.evolveChosen(3);
    juce::Component::SafePointer<EnergyEditor> editor = panel.curveEditor();
    ASSERT_NE(editor.getComponent(), nullptr);
    juce::CallOutBox* box = boxOf(editor.getComponent());
    ASSERT_NE(box, nullptr);
    box->dismiss();
    pumpUntil([&] { return editor == nullptr; });
    EXPECT_EQ(editor.getComponent(), nullptr);
}

TEST_F(EnergyCurvesBoxTest, WhileTheSelfTestRunsTheBoxIsModalAtOnceUntilDismissed) {
    selfTestRunning = true;  // set once for this program, as the self-test does
    juce::Component::SafePointer<EnergyEditor> editor = openEnergyCurves(&fixture.ctx, anchor);
    juce::CallOutBox* box = boxOf(editor.getComponent());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isCurrentlyModal());
    EXPECT_EQ(&box->getLookAndFeel(), &lightLook());
    // What the window system does when the main window is moved or resized:
    // the script made no input, so the editor under test stays.
    box->inputAttemptWhenModal();
    pumpUntil([&] { return editor == nullptr; });
    ASSERT_NE(editor.getComponent(), nullptr);
    EXPECT_TRUE(box->isCurrentlyModal());
    box->dismiss();
    pumpUntil([&] { return editor == nullptr; });
    EXPECT_EQ(editor.getComponent(), nullptr) << "the holder deleted box and editor";
}

}  // namespace
}  // namespace lr8::gui
