/*
 * Builds and styles the sequencer panel's controls, adds them to the component tree and paints the
 * step ruler. The constructor makes the child views first, because the styling and
 * addInConstructionOrder reach through their pointers. resized lays out the sets host, the
 * fold-out hosts and then the editor area. paint itself draws only the Len caption and the ruler,
 * whose cells come from the same function that turns a press into a step, with the recording step
 * lit.
 */
#include "gui/sequencer/seq_section.h"

#include <cmath>

#include "gui/kit/model_access.h"
#include "gui/kit/rec_hint.h"
#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/look/view_colours.h"
#include "gui/sequencer/seq_section_layout.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {

const juce::Colour kLenCaption = ViewColours::caption;
const juce::Colour kRulerStrip = ViewColours::rulerStrip;
const juce::Colour kRecCell = ViewColours::sky;
const juce::Colour kBarNumber = ViewColours::selectText;
const juce::Colour kStepNumber = ViewColours::stepNumber;
const juce::Colour kCellEdge = ViewColours::gridLine;
const juce::Colour kRollLabelText = Light::darkText;
constexpr float kLenCaptionSize = 11.0f;
constexpr float kRulerFontSize = 8.0f;

const char* const kVelTooltip =
    "Velocity of the notes in the shown pattern. Click VEL (or the strip) to open it, then drag up/down over a "
    "step to set the velocity of the note(s) starting there -- a chord moves together. VEL again folds it.";
const char* const kKeyScaleTooltip =
    "KEY: the scale of the whole project -- a grid: the roll puts a new or moved note only on it. What is written "
    "plays as written (red: off the KEY; SCALE TO GRID puts it on). Chromatic: free.";
const char* const kScaleTooltip =
    "SCALE TO GRID: the notes of this pattern off the KEY (red) onto it -- the nearest, a tie the way the line "
    "goes. Right after: UNDO SCALE takes it back.";

struct SelectItem {
    const char* text;
    int id;
};
// The id is the division's length at 24 to the quarter note: an eighth is 12, and an eighth
// triplet, three to a quarter, is 24 / 3 = 8.
constexpr std::array<SelectItem, 6> kClockDivisions{
    {{"1/4", 24}, {"1/8", 12}, {"1/16", 6}, {"1/32", 3}, {"1/8 T", 8}, {"1/16 T", 4}}};
constexpr std::array<const char*, 12> kRoots{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
constexpr std::array<const char*, 7> kScales{"Chromatic",  "Major",      "Nat. Minor", "Harm. Minor",
                                             "Whole Tone", "Pentatonic", "Diminished"};

// lround takes halves away from zero, so 120.5 shows as 121.
juce::String tempoText(double value) { return juce::String(std::lround(value)); }

}  // namespace

SeqSection::SeqSection(ViewContext* context)
    : Section(context),
      showRecordHint(showRecHint),
      noteOffset("NOTE OFFSET", [this](int delta) {
          // The stepper passes on a change, not a value, so the model adjusts whatever offset it
          // holds when the call runs.
          act(*ctx, [delta](app::Lyrane& model) { model.adjustSeqParam("noteOffset", delta); });
      }) {
    grid = std::make_unique<SetsGrid>(*ctx);
    loop = std::make_unique<LoopBar>(*ctx);
    roll = std::make_unique<RollView>(*ctx);
    // The lane keeps a pointer to the roll, so the roll must exist first. The header declares vel
    // after roll, which also destroys the lane before the roll it points to.
    vel = std::make_unique<VelView>(*ctx, *roll);
    twist = std::make_unique<TwistFoldOut>(ctx);
    cauldronView = std::make_unique<CauldronView>(ctx);
    voicePanel = std::make_unique<VoicePanel>(ctx);
    chipPanel = std::make_unique<ChipPanel>(ctx);
    tempoKnob = std::make_unique<KnobView>(ctx, "knobTempo", "TEMPO", tempoText);
    buildSetsControls();
    buildEditorControls();
    buildFoldTitles();
    installSetsActions();
    installEvolveActions();
    installFoldActions();
    installEditorActions();
    addInConstructionOrder();
}

SeqSection::~SeqSection() = default;

void SeqSection::buildSetsControls() {
    // One index ties together the button in setButtons, its text here and the SetKind it is cast
    // to, so all three must keep the same order.
    static constexpr std::array<const char*, 3> kSetTexts{"Original", "Captured", "Build"};
    for (int i = 0; i < 3; ++i) {
        Btn& button = setButtons[static_cast<std::size_t>(i)];
        button.setTooltip("Play and show " + button.getName());
        styleSet(button, static_cast<SetKind>(i), SetFill::solid, 11, 5);
        // setButtonText changes only the shown text; the component name that getName reads for the
        // tooltip stays as it was.
        button.setButtonText(kSetTexts[static_cast<std::size_t>(i)]);
    }
    styleSet(acceptBuild, SetKind::build, SetFill::solid, 11, 5);
    acceptBuild.setButtonText("Accept Build");
    styleRole(sync, ButtonRole::lamp, 9.5);
    sync.setButtonText("Sync");
    sync.setTooltip("The piano roll follows the playing pattern");
    styleTransport(play, TransportKind::play);
    styleTransport(back, TransportKind::back);
    styleTransport(next, TransportKind::next);
    next.setTooltip("Chain: go on to the next pattern");
    styleTransport(rec, TransportKind::record);
    rec.setButtonText({});
    tempoKnob->intervalOverride = 1;

    for (const SelectItem& item : kClockDivisions) clockDivision.addItem(item.text, item.id);
    // Ids are the index plus 1, so C is 1 and B is 12. JUCE's combo boxes and menus keep id 0 for
    // nothing chosen.
    for (int i = 0; i < static_cast<int>(kRoots.size()); ++i) keyRoot.addItem(kRoots[static_cast<std::size_t>(i)], i + 1);
    for (int i = 0; i < static_cast<int>(kScales.size()); ++i) keyScale.addItem(kScales[static_cast<std::size_t>(i)], i + 1);
    keyRoot.setTooltip("KEY: the root of the project's scale");
    keyScale.setTooltip(kKeyScaleTooltip);

    apply.setTooltip(
        "APPLY: move the pattern's notes by NOTE OFFSET for good and set NOTE OFFSET back to 0");
    evolve.setTooltip(
        "Develop the LOOP range into CAPTURED: its first ORIGINAL pattern is the motif (kept as it is), every next "
        "pattern is a SURPRISE ME step from the one before. CAPTURED outside the range stays.");
    evolveReseed.setTooltip(
        "Another development: a new seed for the next EVOLVE press (the same seed + AMOUNT give the same steps)");
    evolveMenu.setTooltip("EVOLVE: what it develops (PATTERN, DRUMS) and the ENERGY / GROOVE curves");
    evolveAmount.setTooltip("AMOUNT: how much each step of EVOLVE changes the one before (at the next press)");
}

void SeqSection::buildEditorControls() {
    roll->setName(RollView::kComponentName);
    vel->setName(VelView::kComponentName);
    vel->setMouseCursor(juce::MouseCursor::PointingHandCursor);
    vel->setTooltip(kVelTooltip);
    rollLabel.setColour(juce::Label::textColourId, kRollLabelText);
    rollLabel.setFont(makeFont(14.5f, true).italicised());
    styleRole(focus, ButtonRole::raised, 15);
    styleRadius(focus, 6);
    focus.setButtonText("Focus");
    focus.setTooltip("F: centre the view on this pattern's notes");
    styleRole(clearStep, ButtonRole::outlineAccent, 10.5);
    clearStep.setButtonText("ClearStep");
    static constexpr std::array<const char*, 2> kFractions{"1/4", "1/2"};
    for (std::size_t i = 0; i < noteLengths.size(); ++i) {
        styleRole(noteLengths[i], ButtonRole::toggle, 10);
        styleRadius(noteLengths[i], 10);
        // The first two buttons stand for 0.25 and 0.5 in kDrawLengths, so their tooltip names the
        // fraction. From index 2 on the lengths are whole steps. A change to the order of
        // kDrawLengths must be made here and in noteLengths too.
        noteLengths[i].setTooltip(i < kFractions.size()
                                      ? juce::String("Length of a newly drawn note: ") + kFractions[i] +
                                            " step (it starts on that grid inside a step)"
                                      : juce::String("Length of a newly drawn note, in steps"));
    }
    styleRole(scaleToGrid, ButtonRole::raised, 9.5);
    scaleToGrid.setTooltip(kScaleTooltip);
}

void SeqSection::buildFoldTitles() {
    struct Title {
        // A reference, so the loop below styles the panel's own buttons and not copies. The table
        // being const does not prevent that, as constness does not pass through a reference.
        Btn& button;
        const char* banner;
        const char* tooltip;
    };
    const std::array<Title, 3> titles{{
        {cauldronTitle, "Magic Cauldron",
         "Throw ingredients in the cauldron and cook the CAPTURED pattern -- each is a mix of moves. ORIGINAL is left "
         "as it is."},
        {voiceTitle, "Voice & Delay",
         "The active slot's Poly / Unison, its delay and its reverb -- a preset brings its own Poly / Unison / delay, "
         "set them here as you like"},
        {chipTitle, "Chip Mode",
         "Experimental: the active slot as a modern chip -- a plain wave, a fast arp, the crush, stepped volume -- "
         "and the drums as chip drums"},
    }};
    for (const Title& title : titles) {
        styleBanner(title.button, title.banner, true);
        title.button.setTooltip(title.tooltip);
    }
}

// Everything starts on the panel; the attach operations move most of it into
// the hosts. The sequencer's transport thereby comes before the drum panel's
// in tree order, which the self-test's finders rely on.
void SeqSection::addInConstructionOrder() {
    // The order is also the stacking order: JUCE puts each added child in front of the earlier
    // ones, so moving an entry can change what covers what.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             loop.get(), grid.get(), &setButtons[0], &setButtons[1], &setButtons[2], &acceptBuild, &sync, &apply,
             &play, &back, &next, &rec, &overdub, &quant, &velMode, tempoKnob.get(), &evolveReseed,
             &evolveSeedLabel, &evolve, &clockDivision, &keyRoot, &keyScale, &noteOffset, twist.get(),
             &cauldronTitle, &voiceTitle, &chipTitle, roll.get(), vel.get(), &rulerHit, &clearStep, &rollLabel,
             &focus})
        addAndMakeVisible(c);
    for (Btn& button : noteLengths) addAndMakeVisible(button);
    // addChildComponent does not show what it adds, and JUCE components start out invisible, so
    // these four need a setVisible before they appear.
    for (juce::Component* c : std::initializer_list<juce::Component*>{cauldronView.get(), voicePanel.get(),
                                                                       chipPanel.get(), &scaleToGrid})
        addChildComponent(c);
}

// The gui:: is needed, as the plain name would find this member, which takes no arguments. curves
// is a SafePointer: it does not own the editor and turns null once the editor is deleted.
void SeqSection::openEnergyCurves() { curves = gui::openEnergyCurves(ctx, evolveMenu); }

// Only the fold flags move the result; the width is ignored and opening the velocity lane adds
// nothing. With the rest starting at y 100 the height is 100 + 1031 = 1131.
int SeqSection::preferredHeight(int) { return foldLayout(folds()).rest.getY() + kBelowEditorTop; }

int SeqSection::countRollNotes(bool muted) const {
    int count = 0;
    // Counts the notes whose flag equals the argument, so the counts for true and false add up to
    // all the drawn notes. They are the roll's copies, as fresh as its last refresh.
    for (const DrawnNote& drawn : roll->drawnNotes()) count += drawn.muted == muted ? 1 : 0;
    return count;
}

void SeqSection::resized() {
    layoutSetsHost();
    layoutFoldHosts();
    layoutEditorArea();
}

void SeqSection::paint(juce::Graphics& g) {
    // Worked out anew from the editor's top at each paint, so no stored rectangles have to be kept
    // in step with it.
    const EditorLayout l = editorLayout(editor.getY(), false);
    g.setColour(kLenCaption);
    g.setFont(makeBodyFont(kLenCaptionSize, false));
    g.drawText("Len", l.lenCaption, juce::Justification::centredRight, false);

    g.setColour(kRulerStrip);
    g.fillRect(l.ruler);
    g.setFont(makeBodyFont(kRulerFontSize, false));
    const int y = l.ruler.getY();
    const int h = l.ruler.getHeight();
    // The cells span the hit strip, not the painted one, so each number stands over the cell a
    // press there selects. On a strip 800 wide a cell is 800 / 16 = 50 wide.
    const StepColumns cells = RulerHit::cellsAcross(l.rulerHit);
    for (int i = 0; i < cells.count; ++i) {
        const auto x = static_cast<float>(cells.edgeX(i));
        // recStep counts from 0 while the numbers drawn count from 1: recStep 4 lights the cell
        // marked 5. Its initial -1 matches no cell.
        if (i == recStep) {
            g.setColour(kRecCell);
            g.fillRect(x, static_cast<float>(y), static_cast<float>(cells.pitch()), static_cast<float>(h));
            g.setColour(juce::Colours::white);
        } else {
            // Cells 1, 5, 9 and 13 get the stronger colour, the first of each group of four.
            g.setColour(i % 4 == 0 ? kBarNumber : kStepNumber);
        }
        g.drawText(juce::String(i + 1), juce::Rectangle<float>(x + 3, static_cast<float>(y), 45, static_cast<float>(h)),
                   juce::Justification::centredLeft, false);
        // The edge is drawn after the fill, because the lit cell's fill starts at the same x and
        // would cover it.
        g.setColour(kCellEdge);
        g.fillRect(x, static_cast<float>(y), 1.0f, static_cast<float>(h));
    }
}

}  // namespace lr8::gui
