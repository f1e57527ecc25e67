/*
 * Builds and lays out the top bar: a pill and volume slider for each slot and for the drums, the
 * master knob, two meters, a notice line and picture buttons. User input goes through act to the
 * model; refresh later copies the model into the widgets without notifying, so nothing loops back.
 * The meters run apart from that: tickMeters steps the values and repaints where a width changed,
 * and paint draws them. resized sets the rectangles that paint and tickMeters read, so layout must
 * come first.
 */
#include "gui/panels/top_bar/top_section.h"

#include <algorithm>
#include <cmath>

#include "gui/kit/model_access.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "gui/overlays/about_content.h"
#include "gui/overlays/dialog_launch.h"
#include "gui/panels/top_bar/slot_caption.h"

namespace lr8::gui {

namespace {
// The slot columns in the page picture's double-size units.
struct SlotColumn {
    int x2, w2;
};
// Slot 0 has x2 303 and w2 208: its left edge is 303 / 2 - 9 = 142.5 and its width 104.
constexpr std::array<SlotColumn, 4> kSlotColumns{{{303, 208}, {526, 216}, {754, 214}, {980, 214}}};
// The first four rails carry the slot sliders; the fifth, at 1222 / 2 - 9 = 602, lies under the
// drums slider.
constexpr std::array<int, 5> kRailX2{317, 540, 768, 994, 1222};
constexpr int kPillY = 54;
constexpr int kPillHeight = 32;
constexpr float kPillAreaY = 56.0f;
constexpr float kPillAreaHeight = 28.0f;
constexpr int kVolumeY = 92;
constexpr int kVolumeWidth = 95;
constexpr int kVolumeHeight = 15;
const juce::Rectangle<int> kDrumsPillBounds{593, 54, 110, 32};
const juce::Rectangle<float> kDrumsPillArea{2, 2, 106, 28};
const juce::Rectangle<int> kDrumsVolumeBounds{602, 92, 95, 15};
const juce::Rectangle<int> kMasterBounds{741, 30, 82, 82};
const juce::Point<float> kMasterCap{40.75f, 40.0f};
const juce::Rectangle<int> kMasterTextArea{788, 0, 40, 13};
const juce::Rectangle<float> kLevelMeter{10.5f, 2.5f, 80, 20};
const juce::Rectangle<float> kLoadMeter{104.5f, 2.5f, 80, 20};
// Right of the meters' labels, between the buttons and the pills.
const juce::Rectangle<int> kNoticeArea{196, 27, 536, 14};
constexpr float kNoticeTextSize = 10.0f;
const juce::Point<float> kPicOrigin{9, 9};
const juce::Point<float> kConnectMidiAt{536, 19}, kFileAt{710, 21}, kClearAt{893, 19}, kPanicAt{1035, 19},
    kAboutAt{1177, 19};

constexpr KnobCap kMasterCapKind = KnobCap::master;
constexpr float kTopSectionThumbInset = 9.0f;
constexpr double kSlotVolumeMax = 125, kSlotVolumeDefault = 100;
constexpr double kDrumsVolumeMax = 100, kDrumsVolumeDefault = 70;
constexpr double kMasterMax = 100, kMasterDefault = 100;
constexpr int kMasterDragSensitivity = 180;

constexpr float kRailY = 98.5f, kRailWidth = 94.75f, kRailHeight = 2.8f, kRailCorner = 1.4f;
const juce::Colour kRailColour = Light::track;
const juce::Colour kMasterTextColour = ViewColours::valueText;
constexpr float kMasterTextSize = 12.0f;
const juce::Colour kAboutBackground = Light::pale;
constexpr int kMeterRepaintMargin = 2;

// fromUTF8 is needed because the literal holds bytes outside ASCII, which the plain char
// constructor of juce::String does not accept.
const juce::String kDot = juce::String::fromUTF8("  \xc2\xb7  ");

// The left edge of a slot column in the top section: half the picture's
// x, less the section's offset.
double columnLeft(int x2) { return x2 / 2.0 - 9.0; }

juce::String chipTooltip(const juce::String& base, bool chip, const juce::String& note) {
    return chip ? base + kDot + note : base;
}
}  // namespace

juce::String TopSection::slotPillTooltip() {
    return "Click: select the slot" + kDot + "green lamp: slot on / off" + kDot + "orange lamp: mute" + kDot +
           "drag it into your DAW: its MIDI";
}

juce::String TopSection::drumsPillTooltip() {
    return "DRUMS" + kDot + "green lamp: the drums on / off" + kDot + "the slider: their volume" + kDot +
           "drag it into your DAW: its MIDI";
}

TopSection::TopSection(ViewContext* context) : Section(context) {
    buildPills();
    buildSliders();
    panic.onClick = [this] { act(*ctx, [](app::Lyrane& model) { model.allSoundOff(); }); };
    about.onClick = [this] { openAbout(); };
    about.setTooltip("About Lyrane 8: the version, where to send a bug or feedback");
    stylePic(panic, ButtonPicture::panic);
    stylePic(about, ButtonPicture::about);
    addAndMakeVisible(panic);
    addAndMakeVisible(about);
}

TopSection::~TopSection() {
    // Closes the about window if it is still open; the safe pointer is null once the window has
    // gone, and deleting null does nothing.
    delete aboutDialog.getComponent();
}

void TopSection::buildPills() {
    drumsPill.text = "DRUMS";
    drumsPill.setTooltip(drumsPillTooltip());
    // The drums have a single flag for this: the lamp is lit while drumMuted is false.
    drumsPill.onLamp = [this] { act(*ctx, [](app::Lyrane& model) { model.toggleDrumMute(); }); };
    drumsPill.onDrag = [this] {
        if (onDragSlot) onDragSlot(kDrums, drumsPill);
    };
    addAndMakeVisible(drumsPill);

    for (int i = 0; i < static_cast<int>(slotPills.size()); ++i) {
        SlotPill& pill = slotPills[static_cast<size_t>(i)];
        pill.setTooltip(slotPillTooltip());
        pill.muteTooltip = "Orange lamp: mute / unmute the slot (it keeps its place in the mix)";
        pill.onSelect = [this, i] { act(*ctx, [i](app::Lyrane& model) { model.setActiveSlot(i); }); };
        pill.onLamp = [this, i] {
            // The new state is the opposite of the model's, read inside the call, not of what the
            // pill shows, which may lag behind until the next refresh.
            act(*ctx, [i](app::Lyrane& model) { model.setSlotOff(i, !model.slots[static_cast<size_t>(i)].off); });
        };
        pill.onMute = [this, i] {
            act(*ctx, [i](app::Lyrane& model) { model.setSlotMuted(i, !model.slots[static_cast<size_t>(i)].muted); });
        };
        pill.onDrag = [this, i, &pill] {
            if (onDragSlot) onDragSlot(i, pill);
        };
        addAndMakeVisible(pill);
    }
}

void TopSection::buildSliders() {
    const auto setUp = [](juce::Slider& slider, double max, double byDefault, const char* tooltip) {
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange(0.0, max, 1.0);
        // A double click, or a single click with alt held, returns the slider to its default.
        slider.setDoubleClickReturnValue(true, byDefault, juce::ModifierKeys::altModifier);
        slider.setTooltip(tooltip);
    };
    for (int i = 0; i < static_cast<int>(slotVolumes.size()); ++i) {
        juce::Slider& slider = slotVolumes[static_cast<size_t>(i)];
        setUp(slider, kSlotVolumeMax, kSlotVolumeDefault, "Slot volume");
        styleThumb(slider, kTopSectionThumbInset, 0.0f);
        slider.onValueChange = [this, i, &slider] {
            // The slider counts in percent and the model's slot volume in fractions: 125 becomes
            // 1.25. The drums and master values are passed on as percent.
            const double volume = slider.getValue() / 100.0;
            act(*ctx, [i, volume](app::Lyrane& model) { model.setSlotVolume(i, volume); });
        };
        addAndMakeVisible(slider);
    }
    setUp(drumsVolume, kDrumsVolumeMax, kDrumsVolumeDefault, "Drums volume");
    styleThumb(drumsVolume, kTopSectionThumbInset, 0.0f);
    drumsVolume.onValueChange = [this] {
        const double percent = drumsVolume.getValue();
        act(*ctx, [percent](app::Lyrane& model) { model.setDrumVolume(percent); });
    };
    addAndMakeVisible(drumsVolume);

    setUp(master, kMasterMax, kMasterDefault, "Master volume (double-click: 100%)");
    // Replaces the linear style that setUp has just set, so it must follow that call.
    master.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    // A drag of 180 pixels covers the range of 100, or 1.8 pixels per percent.
    master.setMouseDragSensitivity(kMasterDragSensitivity);
    // Set before onValueChange is assigned and without notifying, so building the section does not
    // write a master value to the model.
    master.setValue(kMasterDefault, juce::dontSendNotification);
    master.onValueChange = [this] {
        if (masterUpdating) return;
        const double percent = master.getValue();
        act(*ctx, [percent](app::Lyrane& model) { model.setInstrumentMaster(percent); });
        // The percentage is painted by this section, not by the knob, so the knob's own repaint
        // does not cover it.
        repaint(masterTextArea);
    };
    addAndMakeVisible(master);
}

void TopSection::adoptGlobalButtons(juce::Button& connectMidi, juce::Button& clear, juce::Button& file) {
    // The section keeps plain pointers and does not own the buttons, so they must outlive its
    // later resized calls.
    adopted = {&connectMidi, &clear, &file};
    stylePic(connectMidi, ButtonPicture::connectMidi);
    stylePic(clear, ButtonPicture::clear);
    stylePic(file, ButtonPicture::filePresets);
    for (juce::Button* button : {&connectMidi, &clear, &file}) addAndMakeVisible(button);
    // The buttons may arrive after the section has its size, when no further resize would place
    // them.
    resized();
}

void TopSection::openAbout() {
    if (juce::Component* window = aboutDialog.getComponent()) {
        window->toFront(true);
        return;
    }
    aboutDialog = launchDialog(std::make_unique<AboutContent>(), "About Lyrane 8", juce::Colour(kAboutBackground));
}

void TopSection::refresh(const app::Lyrane& model, bool) {
    for (size_t i = 0; i < slotPills.size(); ++i) {
        // Slot i, pill i and slider i belong together, so the model needs at least as many slots
        // as there are pills.
        refreshSlotPill(slotPills[i], model.slots[i], static_cast<int>(i) == model.activeSlot);
        juce::Slider& volume = slotVolumes[i];
        // Left alone during a drag; otherwise rounded to the slider's whole percent steps, so
        // 0.804 shows as 80.
        if (!volume.isMouseButtonDown())
            volume.setValue(std::round(model.slots[i].volume * 100.0), juce::dontSendNotification);
    }
    refreshDrums(model);
    refreshMaster(model);
}

void TopSection::refreshSlotPill(SlotPill& pill, const app::Slot& slot, bool isActive) {
    const juce::String caption = roleCaption(slot.role);
    const bool on = !slot.off;
    const bool chip = slot.chip.on;
    // Nothing is touched or repainted unless a shown value differs. A new field on the pill has to
    // join this test, or a change in it alone would be missed.
    if (caption == pill.text && isActive == pill.selected && on == pill.on && slot.muted == pill.muted &&
        chip == pill.chip)
        return;
    // Compares with the old pill.chip, so it must run before that is overwritten below. With chip
    // off the tooltip goes back to its base text.
    if (chip != pill.chip)
        pill.setTooltip(chipTooltip(slotPillTooltip(), chip,
                                    "CHIP: this slot's CHIP MODE is on (turn it off in the CHIP MODE panel)"));
    pill.text = caption;
    pill.selected = isActive;
    pill.on = on;
    pill.muted = slot.muted;
    pill.chip = chip;
    pill.repaint();
}

void TopSection::refreshDrums(const app::Lyrane& model) {
    const bool on = !model.drumMuted;
    const bool chip = model.drumChip.on;
    if (on != drumsPill.on || chip != drumsPill.chip) {
        if (chip != drumsPill.chip)
            drumsPill.setTooltip(chipTooltip(drumsPillTooltip(), chip, "CHIP: the drums' CHIP is on"));
        drumsPill.on = on;
        drumsPill.chip = chip;
        drumsPill.repaint();
    }
    if (!drumsVolume.isMouseButtonDown())
        drumsVolume.setValue(std::round(model.drumVolume), juce::dontSendNotification);
}

void TopSection::refreshMaster(const app::Lyrane& model) {
    if (master.isMouseButtonDown() || master.getValue() == model.instrumentMaster) return;
    masterUpdating = true;
    master.setValue(model.instrumentMaster, juce::dontSendNotification);
    masterUpdating = false;
    // The silent setValue does not run onValueChange, which repaints the text after a user's move,
    // so it is done here.
    repaint(masterTextArea);
}

void TopSection::tickMeters() {
    const float peak = ctx->takePeak ? ctx->takePeak() : 0.0f;
    const float cpu = ctx->cpuLoad ? static_cast<float>(ctx->cpuLoad()) : 0.0f;
    shown.step(peak, cpu);
    const int level = meterPixels(levelMeter.getWidth(), shown.level);
    const int hold = meterPixels(levelMeter.getWidth(), shown.hold);
    const int load = meterPixels(loadMeter.getWidth(), shown.load);
    // Compares whole pixels, not raw values, so a move too small to change the rounded width costs
    // no repaint.
    if (level != widths.level || hold != widths.hold) {
        widths.level = level;
        widths.hold = hold;
        repaintMeter(levelMeter);
    }
    if (load != widths.load) {
        widths.load = load;
        repaintMeter(loadMeter);
    }
}

void TopSection::showNotice(const juce::String& text, bool trouble) {
    if (text == noticeText && trouble == noticeTrouble) return;
    noticeText = text;
    noticeTrouble = trouble;
    repaint(kNoticeArea);
}

void TopSection::repaintMeter(juce::Rectangle<float> meter) {
    // Rounds outward and adds 2 on each side, so soft edges are covered: 80 x 20 at 10.5, 2.5
    // becomes 85 x 25 at 8, 0.
    repaint(meter.getSmallestIntegerContainer().expanded(kMeterRepaintMargin));
}

void TopSection::paint(juce::Graphics& g) {
    Section::paint(g);
    g.setColour(juce::Colour(kRailColour));
    for (int x2 : kRailX2)
        g.fillRoundedRectangle(static_cast<float>(columnLeft(x2)), kRailY, kRailWidth, kRailHeight, kRailCorner);

    g.setColour(juce::Colour(kMasterTextColour));
    g.setFont(makeFont(kMasterTextSize, false).italicised());
    g.drawText(juce::String(std::lround(master.getValue())) + "%", masterTextArea.withTrimmedLeft(1),
               juce::Justification::centredLeft, true);

    g.setColour(noticeTrouble ? Light::accent : Light::caption);
    g.setFont(makeBodyFont(kNoticeTextSize, noticeTrouble));
    g.drawText(noticeText, kNoticeArea, juce::Justification::centred, true);

    const float level = std::clamp(shown.level, 0.0f, 1.2f);
    paintMeter(g, levelMeter, level, levelColour(level), shown.hold);
    paintMeter(g, loadMeter, shown.load, loadColour(shown.load), -1.0f);
}

void TopSection::resized() {
    for (size_t i = 0; i < slotPills.size(); ++i) {
        const double e = columnLeft(kSlotColumns[i].x2);
        const double f = kSlotColumns[i].w2 / 2.0;
        // The component sits on whole pixels with at least 2 to spare on the left, while area
        // keeps the fractions. For slot 0, e = 142.5 and f = 104 give x = 140, a width of 247 -
        // 142 + 4 = 109 and an area starting at 2.5.
        const int x = static_cast<int>(std::floor(e)) - 2;
        SlotPill& pill = slotPills[i];
        pill.setBounds(x, kPillY, static_cast<int>(std::ceil(e + f)) - static_cast<int>(std::floor(e)) + 4,
                       kPillHeight);
        pill.geometry.area = {static_cast<float>(e - x), kPillAreaY - kPillY, static_cast<float>(f), kPillAreaHeight};
        // Halves go to the even neighbour in the default rounding mode: slot 0 gives 149.5, so
        // 150.
        const int volumeX = static_cast<int>(std::nearbyint(columnLeft(kRailX2[i])));
        slotVolumes[i].setBounds(volumeX, kVolumeY, kVolumeWidth, kVolumeHeight);
    }
    drumsPill.setBounds(kDrumsPillBounds);
    drumsPill.geometry.area = kDrumsPillArea;
    drumsVolume.setBounds(kDrumsVolumeBounds);

    // The three pointers are filled in by adoptGlobalButtons, and a layout may come before that.
    if (adopted.connectMidi != nullptr) placePic(*adopted.connectMidi, kConnectMidiAt, kPicOrigin);
    if (adopted.file != nullptr) placePic(*adopted.file, kFileAt, kPicOrigin);
    if (adopted.clear != nullptr) placePic(*adopted.clear, kClearAt, kPicOrigin);
    placePic(panic, kPanicAt, kPicOrigin);
    placePic(about, kAboutAt, kPicOrigin);

    master.setBounds(kMasterBounds);
    // hitTest measures from this point, and styleCap gets the same one, so the picture and the
    // mouse area agree.
    master.capCentre = kMasterCap;
    styleCap(master, kMasterCapKind, kMasterCap);
    masterTextArea = kMasterTextArea;
    levelMeter = kLevelMeter;
    loadMeter = kLoadMeter;
}

}  // namespace lr8::gui
