/*
 * Shows and edits two sets of chip sound settings: the active slot's in the upper row and the
 * whole drum kit's in the lower. A click or a knob's move goes through editChip or editDrumChip
 * into the model, and refresh copies the model's values back onto the controls, so the model stays
 * the one source of what is shown. slotKnobs and drumKnobs fix the order of knobs that setup,
 * refresh, placing and captions share.
 */
#include "gui/panels/chip_panel.h"

#include <algorithm>

#include "gui/kit/group_caption.h"
#include "gui/kit/model_access.h"
#include "gui/look/style_setters.h"
#include "gui/panels/panel_card.h"
#include "gui/panels/panel_formatters.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
constexpr KnobCap kCapKind = KnobCap::midDrums;
constexpr int kChipPanelKnobX = 400;
constexpr int kKnobStep = 66;
// The drum row repeats the slot row 82 lower: knobs at 14 and 96, captions at 70 and 152, group
// captions at 4 and 86. Moving a row means changing all three of its values.
constexpr int kTopKnobY = 14;
constexpr int kDrumKnobY = 96;
constexpr int kKnobW = 56;
constexpr int kKnobH = 55;
constexpr int kTopCaptionY = 70;
constexpr int kDrumCaptionY = 152;
constexpr int kTopGroupY = 4;
constexpr int kDrumGroupY = 86;
constexpr int kButtonX = 136;
constexpr int kButtonStep = 48;
constexpr float kChipDimmed = 0.5f;
// The highest BITS and RATE that the drums' ERA knob sets, reached when it stands at 0.
constexpr double kDrumBitsSpan = 0.667;
constexpr double kDrumRateSpan = 0.55;

// A tip's place is the wave number its button stores, so the order here has to follow the meaning
// of those numbers, and there must be a tip for each wave button.
constexpr std::array<const char*, 5> kWaveTips{"A thin pulse (12.5%)", "A pulse (25%) -- the classic lead",
                                               "A square (50%)", "A soft triangle-like wave -- for bass",
                                               "Noise -- for hats and snares"};
const char* const kArpTip = "ARP: a chord played as one fast line of its notes (SPEED)";

float dimUnless(bool on) { return on ? 1.0f : kChipDimmed; }
}  // namespace

ChipPanel::ChipPanel(ViewContext* context)
    : speed(
          "SPEED", 0, 1, 0.6, [this](double x) { editChip([x](files::ChipSettings& c) { c.speed = x; }); },
          formatChipSpeed, false),
      vibrato(
          "VIBRATO", 0, 1, 0, [this](double x) { editChip([x](files::ChipSettings& c) { c.vibrato = x; }); },
          formatPercent, false),
      bits(
          "BITS", 0, 1, 0.33, [this](double x) { editChip([x](files::ChipSettings& c) { c.bits = x; }); },
          formatChipBits, false),
      rate(
          "RATE", 0, 1, 0.3, [this](double x) { editChip([x](files::ChipSettings& c) { c.rate = x; }); },
          formatChipRate, false),
      steps(
          "STEPS", 0, 1, 0.6, [this](double x) { editChip([x](files::ChipSettings& c) { c.steps = x; }); },
          formatPercent, false),
      width(
          "WIDTH", 0, 1, 0.6, [this](double x) { editChip([x](files::ChipSettings& c) { c.width = x; }); },
          formatPercent, false),
      era(
          "ERA", 0, 1, 0.5, [this](double x) { editChip([x](files::ChipSettings& c) { c.setEra(x); }); }, formatEra,
          false),
      drumEra(
          "ERA", 0, 1, 0.5,
          [this](double x) {
              // ERA drives three settings at once: the higher it is, the lower BITS and RATE
              // become. At 0.5 they get 0.3335 and 0.275, at 1 both are 0. The drums' BITS and
              // RATE knobs each write only their own value, so turning one afterwards leaves ERA
              // where it was.
              editDrumChip([x](mix::DrumChip& d) {
                  const double e = std::clamp(x, 0.0, 1.0);
                  d.era = e;
                  d.bits = (1 - e) * kDrumBitsSpan;
                  d.rate = (1 - e) * kDrumRateSpan;
              });
          },
          formatEra, false),
      drumBits(
          "BITS", 0, 1, 0.33, [this](double x) { editDrumChip([x](mix::DrumChip& d) { d.bits = x; }); }, formatChipBits,
          false),
      drumRate(
          "RATE", 0, 1, 0.3, [this](double x) { editDrumChip([x](mix::DrumChip& d) { d.rate = x; }); }, formatChipRate,
          false),
      ctx(context) {
    styleRole(chip, ButtonRole::lamp, 11);
    styleRole(chipDrums, ButtonRole::lamp, 11);
    chip.setTooltip(
        "CHIP: the slot's sound as a chip -- a plain wave, the filter open (experimental; the slot keeps it, presets "
        "do not)");
    chipDrums.setTooltip(
        "CHIP DRUMS: the whole kit as a game chip's drums -- a swept triangle, pulse, noise (each voice's TUNE / TONE "
        "/ DECAY / LEVEL still work)");
    // The flag is flipped in the settings read from the model, not taken from the button's state,
    // so a button that lags behind the model cannot write a stale value.
    chip.onClick = [this] { editChip([](files::ChipSettings& c) { c.on = !c.on; }); };
    chipDrums.onClick = [this] { editDrumChip([](mix::DrumChip& d) { d.on = !d.on; }); };
    addAndMakeVisible(chip);

    for (std::size_t k = 0; k < waves.size(); ++k) {
        styleRole(waves[k], ButtonRole::toggle, 10);
        waves[k].setTooltip(kWaveTips[k]);
        // The index is captured by value because the click comes long after the loop variable is
        // gone.
        waves[k].onClick = [this, k] { editChip([k](files::ChipSettings& c) { c.wave = static_cast<int>(k); }); };
        addAndMakeVisible(waves[k]);
    }
    for (std::size_t k = 0; k < arps.size(); ++k) {
        styleRole(arps[k], ButtonRole::toggle, 10);
        arps[k].setTooltip(k == 0 ? "No arp: chords play as chords" : kArpTip);
        arps[k].onClick = [this, k] { editChip([k](files::ChipSettings& c) { c.arp = static_cast<int>(k); }); };
        addAndMakeVisible(arps[k]);
    }
    for (auto* knob : slotKnobs()) {
        knob->setCap(kCapKind);
        addAndMakeVisible(*knob);
    }
    addAndMakeVisible(chipDrums);
    for (auto* knob : drumKnobs()) {
        knob->setCap(kCapKind);
        addAndMakeVisible(*knob);
    }
}

// refresh pairs these by position with its list of values, and resized and paint turn the position
// into a column. A knob added or moved here needs the same change in refresh.
std::array<PlainKnob*, 7> ChipPanel::slotKnobs() { return {&era, &speed, &vibrato, &bits, &rate, &steps, &width}; }
std::array<PlainKnob*, 3> ChipPanel::drumKnobs() { return {&drumEra, &drumBits, &drumRate}; }

// Changes one field without losing the others: the active slot's settings are copied, changed and
// handed back whole through setSlotChip. The slot is looked up when the edit runs, so the same
// controls serve whichever slot is active. The callback is captured by reference, which relies on
// act running it before this method returns.
void ChipPanel::editChip(const std::function<void(files::ChipSettings&)>& change) {
    act(*ctx, [&](app::Lyrane& model) {
        files::ChipSettings copy = model.slots[static_cast<std::size_t>(model.activeSlot)].chip;
        change(copy);
        model.setSlotChip(model.activeSlot, copy);
    });
}

// Works as editChip does, but on the one set of settings the kit has, so the active slot plays no
// part.
void ChipPanel::editDrumChip(const std::function<void(mix::DrumChip&)>& change) {
    act(*ctx, [&](app::Lyrane& model) {
        mix::DrumChip copy = model.drumChip;
        change(copy);
        model.setDrumChip(copy);
    });
}

void ChipPanel::refresh(const app::Lyrane& model, bool) {
    const files::ChipSettings& c = model.slots[static_cast<std::size_t>(model.activeSlot)].chip;
    const mix::DrumChip& d = model.drumChip;
    // Without dontSendNotification, showing the model's state would count as a click and write an
    // edit back.
    chip.setToggleState(c.on, juce::dontSendNotification);
    for (std::size_t k = 0; k < waves.size(); ++k) {
        waves[k].setToggleState(c.wave == static_cast<int>(k), juce::dontSendNotification);
        // Dimming changes only the look: the button still takes clicks, so a wave can be chosen
        // while the chip is off.
        waves[k].setAlpha(dimUnless(c.on));
    }
    for (std::size_t k = 0; k < arps.size(); ++k) {
        arps[k].setToggleState(c.arp == static_cast<int>(k), juce::dontSendNotification);
        arps[k].setAlpha(dimUnless(c.on));
    }
    // Same order as slotKnobs, since the loop below matches the two by index.
    const std::array<double, 7> shown{c.era, c.speed, c.vibrato, c.bits, c.rate, c.steps, c.width};
    bool alphaChanged = false;
    const auto knobs = slotKnobs();
    for (std::size_t i = 0; i < knobs.size(); ++i) {
        knobs[i]->syncValue(shown[i]);
        // SPEED has nothing to act on while arp is 0, the "No arp" choice, so it stays dimmed then
        // even with the chip on.
        const bool lit = c.on && !(knobs[i] == &speed && c.arp == 0);
        // The |= calls setAlphaChanged for every knob; a short-circuiting || would stop updating
        // the rest after the first change.
        alphaChanged |= setAlphaChanged(*knobs[i], dimUnless(lit));
    }
    chipDrums.setToggleState(d.on, juce::dontSendNotification);
    drumEra.syncValue(d.era);
    drumBits.syncValue(d.bits);
    drumRate.syncValue(d.rate);
    for (auto* knob : drumKnobs()) alphaChanged |= setAlphaChanged(*knob, dimUnless(d.on));
    // The knobs' captions are painted by the panel itself, so a knob's new alpha needs the panel
    // redrawn too. Passes that change no alpha skip this.
    if (alphaChanged) repaint();
}

void ChipPanel::resized() {
    chip.setBounds(24, 36, 64, 28);
    // Buttons 46 wide at steps of 48 leave gaps of 2. A fifth one spans 328 to 374 and so ends
    // short of the vertical rule at 382.
    for (std::size_t k = 0; k < waves.size(); ++k)
        waves[k].setBounds(kButtonX + kButtonStep * static_cast<int>(k), 30, 46, 20);
    for (std::size_t k = 0; k < arps.size(); ++k)
        arps[k].setBounds(kButtonX + kButtonStep * static_cast<int>(k), 56, 46, 20);
    const auto knobs = slotKnobs();
    // The seventh knob starts at 400 + 6 * 66 = 796 and ends at 852.
    for (std::size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds(kChipPanelKnobX + kKnobStep * static_cast<int>(i), kTopKnobY, kKnobW, kKnobH);
    chipDrums.setBounds(24, 112, 100, 28);
    const auto drums = drumKnobs();
    // The drum knobs use the same columns as the first three slot knobs, so the two rows line up.
    for (std::size_t i = 0; i < drums.size(); ++i)
        drums[i]->setBounds(kChipPanelKnobX + kKnobStep * static_cast<int>(i), kDrumKnobY, kKnobW, kKnobH);
}

void ChipPanel::paint(juce::Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    paintPanelCard(g, w, h);
    paintCardRuleV(g, 382, 12, h - 12);
    // The group captions sit high enough to leave the knobs' value strips below them clear.
    paintGroupCaption(g, {18, kTopGroupY, 360, 14}, "Chip  (experimental)");
    paintGroupCaption(g, {392, kTopGroupY, 200, 14}, "Sound");
    paintCardRuleH(g, 84, 16, w - 16);
    paintGroupCaption(g, {18, kDrumGroupY, 360, 14}, "Drums  (the whole kit)");
    paintGroupCaption(g, {392, kDrumGroupY, 200, 14}, "Crush");
    paintRowLabel(g, "WAVE", {98, 32, 36, 16});
    paintRowLabel(g, "ARP", {98, 58, 36, 16});
    const auto knobs = slotKnobs();
    // A caption is 76 wide and starts 10 left of its 56-wide knob, which gives both the same
    // centre: 428 for the first. A change to the knobs' left edge or width has to be matched in
    // the 390 here and in the drum loop below.
    for (std::size_t i = 0; i < knobs.size(); ++i)
        paintKnobCaption(g, *knobs[i], {390 + kKnobStep * static_cast<int>(i), kTopCaptionY, 76, 11});
    const auto drums = drumKnobs();
    for (std::size_t i = 0; i < drums.size(); ++i)
        paintKnobCaption(g, *drums[i], {390 + kKnobStep * static_cast<int>(i), kDrumCaptionY, 76, 11});
}

}  // namespace lr8::gui
