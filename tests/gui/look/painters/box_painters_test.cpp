#include "gui/look/painters/box_painters.h"

#include "gui/look/lyrane_light.h"
#include "gui/look/lyrane_look.h"
#include "gui/look/style_setters.h"
#include "gui/support/look_render.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

juce::Image paintCombo(juce::LookAndFeel& look, juce::ComboBox& box) {
    juce::Image image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    juce::Graphics g(image);
    look.drawComboBox(g, box.getWidth(), box.getHeight(), false, 0, 0, 0, 0, box);
    return image;
}

class ComboBoxLook : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    LyraneLook look;
};

TEST_F(ComboBoxLook, ABakedBoxHidesItsLabelAndPaintsTheTextForNothingSelectedItself) {
    for (juce::LookAndFeel* painter : {static_cast<juce::LookAndFeel*>(&look), static_cast<juce::LookAndFeel*>(&lightLook())}) {
        juce::ComboBox box;
        box.addItem("Bass", 1);
        styleBaked(box, {.size = 11.0f, .arrow = true, .grouped = true});
        box.setBounds(0, 0, 120, 24);
        box.setLookAndFeel(painter);
        juce::Label* label = nullptr;
        for (juce::Component* child : box.getChildren())
            if (auto* found = dynamic_cast<juce::Label*>(child)) label = found;
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isVisible());
        EXPECT_TRUE(label->getBounds().isEmpty());

        const juce::Image withoutText = paintCombo(*painter, box);
        box.setTextWhenNothingSelected("Choose");
        const juce::Image withText = paintCombo(*painter, box);
        int inkPixels = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 90; ++x)
                inkPixels += withText.getPixelAt(x, y) != withoutText.getPixelAt(x, y) ? 1 : 0;
        EXPECT_GT(inkPixels, 30);
        box.setLookAndFeel(nullptr);
    }
}

TEST_F(ComboBoxLook, APlainBoxKeepsItsLabelInsideTheArrowMargin) {
    juce::ComboBox box;
    box.setBounds(0, 0, 120, 24);
    box.setLookAndFeel(&look);
    look.positionComboBoxText(box, *dynamic_cast<juce::Label*>(box.getChildComponent(0)));
    EXPECT_EQ(box.getChildComponent(0)->getBounds(), juce::Rectangle<int>(4, 1, 100, 22));
    box.setLookAndFeel(nullptr);
}

}  // namespace
}  // namespace lr8::gui
