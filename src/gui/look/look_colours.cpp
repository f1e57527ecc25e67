/*
 * Builds the two tables of framework colour ids that the looks' constructors hand to setColour.
 * The dark table is applied first, by the base class constructor, and the light one is then laid
 * over it by the derived class. An id that only the dark table holds therefore keeps its dark
 * colour in the light look as well.
 */
#include "gui/look/look_colours.h"

#include "gui/look/palette.h"

namespace lr8::gui {

// These colours reach what the framework paints itself, and also the look's own painters where
// they call findColour, as the dark combo box does for its background and outline. Painters that
// read Palette directly do not follow a change made here.
std::vector<LookColour> darkLookColours() {
    using juce::AlertWindow, juce::ComboBox, juce::Label, juce::ListBox, juce::PopupMenu, juce::ResizableWindow,
        juce::ScrollBar, juce::Slider, juce::TextButton, juce::TextEditor, juce::ToggleButton, juce::TooltipWindow;
    return {
        {ResizableWindow::backgroundColourId, Palette::bg},
        {Label::textColourId, Palette::text},
        {TextButton::buttonColourId, Palette::button},
        {TextButton::buttonOnColourId, Palette::accentDeep},
        {TextButton::textColourOffId, Palette::text},
        {TextButton::textColourOnId, juce::Colour(0xfffff5ee)},
        {ComboBox::backgroundColourId, Palette::button},
        {ComboBox::textColourId, Palette::text},
        {ComboBox::outlineColourId, Palette::line},
        {ComboBox::arrowColourId, Palette::dim},
        {PopupMenu::backgroundColourId, Palette::panel},
        {PopupMenu::textColourId, Palette::text},
        {PopupMenu::headerTextColourId, Palette::title},
        {PopupMenu::highlightedBackgroundColourId, Palette::accentDeep},
        {PopupMenu::highlightedTextColourId, juce::Colours::white},
        {TextEditor::backgroundColourId, juce::Colour(0xff141210)},
        {TextEditor::textColourId, Palette::text},
        {TextEditor::outlineColourId, Palette::line},
        {TextEditor::focusedOutlineColourId, Palette::accent},
        {Slider::thumbColourId, Palette::accent},
        {Slider::trackColourId, Palette::track},
        {Slider::backgroundColourId, Palette::track},
        {ListBox::backgroundColourId, juce::Colour(0xff171512)},
        {ScrollBar::thumbColourId, juce::Colour(0xff7a2a24)},
        {ToggleButton::textColourId, Palette::text},
        {ToggleButton::tickColourId, juce::Colours::white},
        {AlertWindow::backgroundColourId, Palette::panel},
        {AlertWindow::textColourId, Palette::text},
        {TooltipWindow::backgroundColourId, Palette::button},
        {TooltipWindow::textColourId, Palette::text},
        {TooltipWindow::outlineColourId, Palette::line},
    };
}

// The tooltip ids are left out, so tooltips stay dark under the light look too. ListBox text and
// the AlertWindow outline are set only here, so in the dark look they keep the framework's
// defaults.
std::vector<LookColour> lightLookColours() {
    using juce::AlertWindow, juce::ComboBox, juce::Label, juce::ListBox, juce::PopupMenu, juce::ResizableWindow,
        juce::ScrollBar, juce::Slider, juce::TextButton, juce::TextEditor, juce::ToggleButton;
    // The entries are picked by position, so reordering the palette recolours everything below: 1
    // fills windows, menus and alerts, 3 fills entry fields and lists, 4 is text, 5 the arrows and
    // menu headers, 6 outlines, 7 the accent, 8 highlights and slider tracks.
    const LightPalette& light = lightPalette();
    return {
        {ResizableWindow::backgroundColourId, light[1]},
        {Label::textColourId, light[4]},
        {TextButton::buttonColourId, light[2]},
        {TextButton::buttonOnColourId, light[7]},
        {TextButton::textColourOffId, light[4]},
        {TextButton::textColourOnId, light[9]},
        {ComboBox::backgroundColourId, light[3]},
        {ComboBox::textColourId, light[4]},
        {ComboBox::outlineColourId, light[6]},
        {ComboBox::arrowColourId, light[5]},
        {PopupMenu::backgroundColourId, light[1]},
        {PopupMenu::textColourId, light[4]},
        {PopupMenu::headerTextColourId, light[5]},
        {PopupMenu::highlightedBackgroundColourId, light[8]},
        {PopupMenu::highlightedTextColourId, light[4]},
        {TextEditor::backgroundColourId, light[3]},
        {TextEditor::textColourId, light[4]},
        {TextEditor::outlineColourId, light[6]},
        {TextEditor::focusedOutlineColourId, light[7]},
        {Slider::thumbColourId, light[7]},
        {Slider::trackColourId, light[8]},
        {Slider::backgroundColourId, light[8]},
        {ListBox::backgroundColourId, light[3]},
        {ListBox::textColourId, light[4]},
        {ScrollBar::thumbColourId, light[7].withAlpha(0.5f)},
        {ToggleButton::textColourId, light[4]},
        {ToggleButton::tickColourId, light[7]},
        {AlertWindow::backgroundColourId, light[1]},
        {AlertWindow::textColourId, light[4]},
        {AlertWindow::outlineColourId, light[6]},
    };
}

}  // namespace lr8::gui
