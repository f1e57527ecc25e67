/*
 * Moves the panel's controls into separate host components and places them there. An attach
 * function stores the raw host pointer, adds the children and then runs a layout function. The
 * layout functions skip a host that is still null, so the hosts can be attached in any order and
 * laid out again later. layoutEditorArea instead places the roll, its buttons and the velocity
 * lane below the fold-outs, in the panel's own coordinates.
 */
#include "gui/sequencer/seq_section.h"

#include "gui/look/fonts.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "gui/sequencer/seq_section_layout.h"

namespace lr8::gui {

namespace {
const juce::Colour kSelectText = ViewColours::selectText;
const juce::Colour kEvolveSeedText = ViewColours::readout;
constexpr float kSelectSize = 11.0f;
constexpr juce::Point<float> kTempoCap{24.75f, 24.25f};
constexpr KnobCap kTempoCapKind = KnobCap::mid;

// Colour and justification come after styleBaked so that they have the last word over the general
// style.
void styleBakedSelect(Select& select) {
    styleBaked(select, {.size = kSelectSize, .plain = true});
    select.setColour(juce::ComboBox::textColourId, kSelectText);
    select.setJustificationType(juce::Justification::centred);
}
}  // namespace

// The host must not be null, and tempoKnob, grid and loop must already exist, because
// layoutSetsHost calls through them. The pointer is stored first, since that layout returns at
// once without it.
void SeqSection::attachSetsHost(SetsHost* host) {
    setsHost = host;
    tempoKnob->setCap(kTempoCap.x, kTempoCap.y, kTempoCapKind);
    for (Select* select : {&clockDivision, &keyRoot, &keyScale}) styleBakedSelect(*select);
    struct Option {
        Btn& button;
        const char* text;
    };
    // Option holds a reference, so the loop styles the members themselves. The texts are starting
    // values: refreshTransport changes "Overdub" to "Replace" when the record mode asks for it.
    for (const Option& option : {Option{overdub, "Overdub"}, Option{quant, "Quantize"}, Option{velMode, "Vel"}}) {
        styleRole(option.button, ButtonRole::toggle, 10.5);
        option.button.setButtonText(option.text);
    }
    styleRole(evolveReseed, ButtonRole::raised, 10.5);
    evolveReseed.setButtonText("Reseed");
    stylePic(evolve, ButtonPicture::capture);
    stylePic(apply, ButtonPicture::apply);
    evolveSeedLabel.setFont(makeBodyFont(12.0f, false).italicised());
    evolveSeedLabel.setColour(juce::Label::textColourId, kEvolveSeedText);
    evolveSeedLabel.setJustificationType(juce::Justification::centred);
    evolveAmountLabel.setFont(makeBodyFont(11.0f, false));
    tempoLabel.setFont(makeFont(11.0f, true));
    evolveAmount.setSliderStyle(juce::Slider::LinearVertical);
    // No text box, because evolveAmountLabel shows the value instead. The range runs from 5 to 100
    // in steps of 5, so the slider snaps 42 to 40.
    evolveAmount.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    evolveAmount.setRange(5, 100, 5);
    styleThumb(evolveAmount, 9, 0);
    styleMenu(evolveMenu);
    // These rectangles are relative to the stepper, not the host, so they are given once here
    // while layoutSetsHost moves the stepper as a whole.
    noteOffset.place(SetsHostLayout::offsetValue, SetsHostLayout::offsetMinus, SetsHostLayout::offsetPlus);
    // The order is also the stacking order, with later children in front. It matters where two
    // overlap: evolveAmountLabel ends at x 741 while evolveMenu starts at 737, and the label,
    // added later, lies on top.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &apply, tempoKnob.get(), &tempoLabel, &clockDivision, &keyRoot, &keyScale, &noteOffset, &overdub, &quant,
             &velMode, &evolveAmount, &evolveAmountLabel, &evolveSeedLabel, &evolveReseed, &evolve, &evolveMenu,
             grid.get(), loop.get(), &setButtons[0], &setButtons[1], &setButtons[2], &acceptBuild, &sync, &play,
             &next, &back, &rec})
        host->addAndMakeVisible(c);
    layoutSetsHost();
}

void SeqSection::attachTwistHost(juce::Component* host) {
    twistHost = host;
    host->addAndMakeVisible(*twist);
    layoutFoldHosts();
}

// The titles are made visible at once, but the bodies are added with addChildComponent, which
// leaves their visibility alone; layoutFoldHosts then sets it from voiceOpen and chipOpen.
void SeqSection::attachVoiceChipHost(juce::Component* host) {
    voiceChipHost = host;
    host->addAndMakeVisible(voiceTitle);
    host->addChildComponent(*voicePanel);
    host->addAndMakeVisible(chipTitle);
    host->addChildComponent(*chipPanel);
    layoutFoldHosts();
}

void SeqSection::attachCauldronHost(juce::Component* host) {
    cauldronHost = host;
    host->addAndMakeVisible(cauldronTitle);
    host->addChildComponent(*cauldronView);
    layoutFoldHosts();
}

void SeqSection::layoutSetsHost() {
    if (setsHost == nullptr) return;
    using L = SetsHostLayout;
    const std::initializer_list<std::pair<juce::Component*, juce::Rectangle<int>>> places{
        {&setButtons[0], L::original}, {&setButtons[1], L::captured},   {&setButtons[2], L::build},
        {&sync, L::sync},              {grid.get(), L::setsGrid},       {loop.get(), L::loopBar},
        {&acceptBuild, L::acceptBuild}, {tempoKnob.get(), L::tempoKnob}, {&tempoLabel, L::tempoLabel},
        {&clockDivision, L::clockDivision}, {&keyRoot, L::keyRoot},     {&keyScale, L::keyScale},
        {&noteOffset, L::noteOffset},  {&quant, L::quant},              {&overdub, L::overdub},
        {&velMode, L::vel},            {&evolveMenu, L::evolveMenu},    {&evolveAmountLabel, L::evolveAmountLabel},
        {&evolveSeedLabel, L::evolveSeedLabel}, {&evolveReseed, L::evolveReseed}, {&play, L::play},
        {&next, L::next},              {&back, L::back},                {&rec, L::rec}};
    for (const auto& [component, bounds] : places) component->setBounds(bounds);
    // The slider's height depends on the thumb radius of the look in use, so it cannot sit in the
    // fixed table above.
    const int thumb = getLookAndFeel().getSliderThumbRadius(evolveAmount);
    evolveAmount.setBounds(L::evolveAmountSlider(thumb));
    placePic(evolve, L::evolvePic, L::picOrigin);
    placePic(apply, L::applyPic, L::picOrigin);
}

void SeqSection::layoutFoldHosts() {
    // The twist fold-out reports its own height, so showOpen has to be called before this layout
    // for a fold to take effect.
    if (twistHost != nullptr) twist->setBounds(0, 0, TwistFoldOut::kWidth, twist->preferredHeight());
    if (cauldronHost != nullptr) {
        cauldronTitle.setBounds(kFoldTitle);
        cauldronView->setBounds(kCauldronBody);
        cauldronView->setVisible(cauldronOpen);
    }
    if (voiceChipHost != nullptr) {
        // Bounds are set whether a body is open or not, and visibility alone follows the flags.
        // Only voiceOpen goes into the layout, because nothing in this host lies below the chip
        // body.
        const VoiceChipLayout l = voiceChipLayout(voiceOpen);
        voiceTitle.setBounds(l.voiceTitle);
        voicePanel->setBounds(l.voiceBody);
        voicePanel->setVisible(voiceOpen);
        chipTitle.setBounds(l.chipTitle);
        chipPanel->setBounds(l.chipBody);
        chipPanel->setVisible(chipOpen);
    }
}

void SeqSection::layoutEditorArea() {
    // Stored in the member because setRecStep later uses its top to find the ruler strip.
    editor = foldLayout(folds()).rest;
    const EditorLayout l = editorLayout(editor.getY(), vel->isOpen());
    rollLabel.setBounds(l.rollLabel);
    focus.setBounds(l.focus);
    clearStep.setBounds(l.clearStep);
    for (std::size_t i = 0; i < noteLengths.size(); ++i) noteLengths[i].setBounds(l.noteLengths[i]);
    scaleToGrid.setBounds(l.scaleToGrid);
    // The new bounds must be in place before setTopPitch below, which applies the current top row
    // again for the changed height.
    roll->setBounds(l.roll);
    // Folding the velocity lane makes the roll taller and its lowest top higher.
    roll->setTopPitch(roll->topRowPitch());
    rulerHit.setBounds(l.rulerHit);
    vel->setBounds(l.velLane);
}

}  // namespace lr8::gui
