/*
 * Drives a parameter knob against a real model, in both directions. Model values reach the knob
 * through refresh, which runs inside a read of the stage; mouse events on the inner slider go the
 * other way and set the parameter. While the knob is held, its parameter is armed and refresh must
 * not move it. The tests also cover the choice of value text and the tooltip of knobs drawn as
 * caps.
 */
#include "gui/kit/knobs/knob_view.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "gui/look/style_properties.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

// A parameter the model brings along itself; the tests set it without adding it first.
constexpr const char* kWheel = "knobModWheel";

// The knobs keep working with the stage's context, so they must go before the stage does. As
// locals of a test body they are destroyed ahead of the fixture's members.
struct KnobViewTest : ::testing::Test {
    // A knob on the mod wheel, laid out as a panel would.
    std::unique_ptr<KnobView> knobOn(const std::string& id) {
        auto knob = std::make_unique<KnobView>(&stage.ctx, id, "WHEEL", nullptr);
        knob->setBounds(0, 0, 60, 80);
        // The first refresh brings in the parameter's current state, so callers add or set the
        // parameter before they ask for the knob.
        stage.read([&](app::Lyrane& model) { knob->refresh(model); });
        return knob;
    }
    bool armed(const std::string& id) {
        return stage.read([&](app::Lyrane& model) { return model.armedParams.count(id) > 0; });
    }
    double valueOf(const std::string& id) {
        // The lookup gives null for an unknown id, so this is only for parameters that exist.
        return stage.read([&](app::Lyrane& model) { return model.findParam(id)->value; });
    }
    ViewFixture stage;
};

TEST_F(KnobViewTest, OnlyASymmetricRangeAroundZeroMakesTheKnobBipolar) {
    struct Case {
        const char* id;
        double min;
        double max;
        bool bipolar;
    };
    const Case cases[] = {{"test.sym", -1, 1, true}, {"test.asym", -1, 2, false}, {"test.unipolar", 0, 1, false}};
    for (const Case& c : cases) {
        // The parameter has to be in the model before knobOn looks it up, as a missing one leaves
        // the knob disabled.
        stage.act([&](app::Lyrane& model) { model.addParam(c.id, c.min, c.max, 0, 0, nullptr, nullptr); });
        const auto knob = knobOn(c.id);
        EXPECT_EQ(knob->slider.getProperties().contains(StyleProperty::bipolar), c.bipolar) << c.id;
        EXPECT_EQ(knob->slider.getMinimum(), c.min) << c.id;
        EXPECT_EQ(knob->slider.getMaximum(), c.max) << c.id;
    }
}

TEST_F(KnobViewTest, ADragArmsTheParameterMovesItUnderTheLockAndDisarmsAtTheEnd) {
    // The parameter's change function asks another thread whether the model lock is free.
    std::vector<bool> lockedDuringSet;
    stage.act([&](app::Lyrane& model) {
        model.addParam("test.drag", 0, 1, 0.2, 0, nullptr, [&](double) {
            app::ModelLock& lock = model.lock;
            // The question comes from a second thread because a lock may let its own holder in
            // again, which would look free. Waiting on get keeps the answer within the change
            // function, and a lock won by the probe is released at once.
            lockedDuringSet.push_back(std::async(std::launch::async, [&lock] {
                                          const bool free = lock.try_lock();
                                          if (free) lock.unlock();
                                          return !free;
                                      }).get());
        });
    });
    const auto knob = knobOn("test.drag");
    // Cleared after the setup, so that a true value at the end comes from what follows.
    stage.hooks.dirty = false;
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> from(30, 40), to(30, 4);
    knob->slider.mouseDown(syntheticMouseEvent(knob->slider, from, left, from, now, 1, false));
    EXPECT_TRUE(armed("test.drag"));
    EXPECT_EQ(knob->slider.getTooltip(), "") << "the tooltip makes way for the drag";
    // 18 pixels up out of 180 is a tenth of the range, so the value goes from 0.2 to about 0.3.
    knob->slider.mouseDrag(syntheticMouseEvent(knob->slider, {30, 22}, left, from, now, 1, true));
    const double halfWay = valueOf("test.drag");
    EXPECT_GT(halfWay, 0.2);

    // The model moves elsewhere while the knob is held: a refresh leaves the knob alone.
    stage.act([](app::Lyrane& model) { model.findParam("test.drag")->set(0.9, true); });
    stage.read([&](app::Lyrane& model) { knob->refresh(model); });
    EXPECT_DOUBLE_EQ(knob->slider.getValue(), halfWay);

    // The distance counts from the press at y = 40, so y = 4 means 36 pixels and 0.2 + 0.2 = 0.4.
    // The 0.9 set in the model meanwhile does not become the new starting point.
    knob->slider.mouseDrag(syntheticMouseEvent(knob->slider, to, left, from, now, 1, true));
    knob->slider.mouseUp(syntheticMouseEvent(knob->slider, to, {}, from, now, 1, true));
    EXPECT_FALSE(armed("test.drag"));
    EXPECT_TRUE(stage.hooks.dirty.load());
    EXPECT_NEAR(valueOf("test.drag"), 0.2 + 36.0 / 180.0, 1e-9) << "180 pixels for the whole travel";
    // An empty list would let the loop below pass without having checked anything.
    ASSERT_FALSE(lockedDuringSet.empty());
    for (const bool locked : lockedDuringSet) EXPECT_TRUE(locked);

    // Let go, the next refresh follows the model again.
    stage.act([](app::Lyrane& model) { model.findParam("test.drag")->set(0.9, true); });
    stage.read([&](app::Lyrane& model) { knob->refresh(model); });
    EXPECT_DOUBLE_EQ(knob->slider.getValue(), 0.9);
}

TEST_F(KnobViewTest, AKnobForAMissingParameterIsDisabledAndDoesNothing) {
    const auto knob = knobOn("noSuchParam");
    EXPECT_FALSE(knob->isEnabled());
    const double before = knob->slider.getValue();
    // On a working knob these 40 pixels would change the value, so the unchanged value shows that
    // the drag was ignored.
    simulateDrag(knob->slider, {30, 40}, {30, 0});
    EXPECT_EQ(knob->slider.getValue(), before);
    EXPECT_FALSE(armed("noSuchParam"));
    EXPECT_FALSE(stage.read([](app::Lyrane& model) { return model.findParam("noSuchParam") != nullptr; }));
}

TEST_F(KnobViewTest, ValueTextComesFromTheKnobsFormatElseTheParametersElseTwoDecimals) {
    stage.act([](app::Lyrane& model) {
        model.addParam("test.plain", 0, 1, 0.25, 0, nullptr, nullptr);
        model.findParam(kWheel)->set(0.5, true);
    });
    EXPECT_EQ(knobOn("test.plain")->valueText, "0.25");
    EXPECT_EQ(knobOn(kWheel)->valueText,
              juce::String(stage.read([](app::Lyrane& model) { return model.findParam(kWheel)->format(0.5); })));
    // Built by hand because knobOn passes no format of its own. This one must win over the format
    // the wheel parameter already has.
    auto own =
        std::make_unique<KnobView>(&stage.ctx, kWheel, "WHEEL", [](double v) { return "at " + juce::String(v, 1); });
    stage.read([&](app::Lyrane& model) { own->refresh(model); });
    EXPECT_EQ(own->valueText, "at 0.5");
}

TEST_F(KnobViewTest, InCapModeTheTooltipFollowsTheValue) {
    const auto knob = knobOn(kWheel);
    knob->hint = "modulation";
    // The hint is set before the cap, so it is in place when the tooltip is first put together.
    knob->setCap(30, 30, KnobCap::delayDrums);
    EXPECT_EQ(knob->slider.getBounds(), juce::Rectangle<int>(0, 0, 60, 80)) << "no strip: the slider takes it all";
    stage.act([](app::Lyrane& model) { model.findParam(kWheel)->set(0.75, true); });
    stage.read([&](app::Lyrane& model) { knob->refresh(model); });
    EXPECT_EQ(knob->slider.getTooltip(), "WHEEL  " + knob->valueText + "\nmodulation");
    EXPECT_EQ(static_cast<int>(knob->slider.getProperties()[StyleProperty::cap]), 4);
}

TEST_F(KnobViewTest, ACapKnobHasItsTooltipFromTheStartAndBackAfterADragThatMovedNothing) {
    const auto knob = knobOn(kWheel);
    knob->hint = "modulation";
    knob->setCap(30, 30, KnobCap::delayDrums);
    const juce::String named = "WHEEL  " + knob->valueText + "\nmodulation";
    EXPECT_EQ(knob->slider.getTooltip(), named) << "before the value ever moves";

    const juce::Time now = juce::Time::getCurrentTime();
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> at(30, 40);
    knob->slider.mouseDown(syntheticMouseEvent(knob->slider, at, left, at, now, 1, false));
    EXPECT_EQ(knob->slider.getTooltip(), "") << "the tooltip makes way for the drag";
    // Press and release share one point with no drag between, so no value change can rebuild the
    // tooltip; the release itself has to restore it.
    knob->slider.mouseUp(syntheticMouseEvent(knob->slider, at, {}, at, now, 1, false));
    EXPECT_EQ(knob->slider.getTooltip(), named);
}

}  // namespace
}  // namespace lr8::gui
