// Every widget of the kit in its states, under both looks, on one sheet in
// the build tree for a person to look at; a few probes check what the look
// must draw through the widgets' properties.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/kit/buttons/btn.h"
#include "gui/kit/group_caption.h"
#include "gui/kit/knobs/h_slider.h"
#include "gui/kit/knobs/knob_view.h"
#include "gui/kit/label.h"
#include "gui/kit/buttons/lamp_switch.h"
#include "gui/kit/knobs/plain_knob.h"
#include "gui/kit/section.h"
#include "gui/kit/select.h"
#include "gui/kit/knobs/stepper.h"
#include "gui/kit/buttons/v_tab.h"
#include "gui/look/fonts.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/lyrane_look.h"
#include "gui/look/palette.h"
#include "gui/look/style_properties.h"
#include "gui/look/style_setters.h"
#include "gui/support/look_render.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/snapshot.h"

namespace lr8::gui {
namespace {

constexpr int kSheetWidth = 940;
constexpr int kGap = 10;
// Height of the strip below each widget: layOut reserves it and paint writes the caption into it,
// so both must use the same value.
constexpr int kCaption = 12;

// A section with a title and nothing else, to show the title bar.
struct TitledSection : Section {
    explicit TitledSection(ViewContext* ctx) : Section(ctx) { title = "Player section"; }
    void refresh(const app::Lyrane&, bool) override {}
    int preferredHeight(int) override { return 24; }
};

// Buttons painted as the mouse leaves them: hover and press need the real pointer.
struct HoverLamp : LampSwitch {
    // Replacing paint passes fixed hover and press values to paintButton, so the picture doesn't
    // depend on where the pointer is.
    void paint(juce::Graphics& g) override { paintButton(g, true, false); }
};
struct HoverTab : VTab {
    using VTab::VTab;
    // Set before the sheet is drawn, for the tab that is shown pressed.
    bool down = false;
    void paint(juce::Graphics& g) override { paintButton(g, true, down); }
};

// One look's half of the sheet: rows of widgets, each with a caption under it.
class Board : public juce::Component {
public:
    // The widgets added later inherit this look from the board as their parent. The look is only
    // referenced, so it has to outlive the board.
    Board(juce::LookAndFeel& look, juce::Colour background, ViewFixture& stage) : background(background), stage(stage) {
        setLookAndFeel(&look);
    }
    ~Board() override { setLookAndFeel(nullptr); }

    // Takes ownership of the widget and returns a reference that holds as long as the board lives:
    // when the cell list grows, it moves the pointers and not the widgets. Size and caption are
    // only stored here; layOut applies the size.
    template <typename Widget>
    Widget& add(std::unique_ptr<Widget> widget, int w, int h, const juce::String& caption) {
        // Taken before the move, which leaves the pointer empty.
        Widget& placed = *widget;
        cells.push_back({std::move(widget), w, h, caption});
        addAndMakeVisible(placed);
        return placed;
    }
    // Stores the index of the next cell to be added as the start of a row. After the first seven
    // buttons that is 7. Rows don't wrap by themselves, so a row runs on until this is called.
    void nextRow() { rowBreaks.push_back(cells.size()); }

    // Places the cells from left to right and returns the height the board needs. The first 64 by
    // 22 button sits at 10, 10 and the second at x 10 + 64 + 10 = 84. The next row starts at y 10
    // + 22 + 12 + 10 = 54: the tallest cell, the caption strip and the gap.
    int layOut() {
        int x = kGap, y = kGap, rowHeight = 0;
        std::size_t nextBreak = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Only one break is used up per cell, so there must be a widget between two breaks. A
            // repeated index would never match again and would hold up the breaks after it. A
            // break behind the last cell has no effect.
            if (nextBreak < rowBreaks.size() && rowBreaks[nextBreak] == i) {
                ++nextBreak;
                x = kGap;
                y += rowHeight + kCaption + kGap;
                rowHeight = 0;
            }
            Cell& cell = cells[i];
            cell.component->setBounds(x, y, cell.width, cell.height);
            x += cell.width + kGap;
            rowHeight = std::max(rowHeight, cell.height);
        }
        // The last row needs its caption strip and a bottom margin too, which no break has added.
        return y + rowHeight + kCaption + kGap;
    }

    void paint(juce::Graphics& g) override {
        g.fillAll(background);
        g.setFont(makeBodyFont(9.0f, false));
        g.setColour(background.contrasting(0.5f));
        for (const Cell& cell : cells) {
            const juce::Rectangle<int> b = cell.component->getBounds();
            // A caption may reach 4 px past its widget on both sides. With a gap of 10 that leaves
            // 2 px between neighbours.
            g.drawText(cell.caption, b.getX() - 4, b.getBottom() + 1, b.getWidth() + 8, kCaption - 1,
                       juce::Justification::centred, true);
        }
    }

private:
    struct Cell {
        std::unique_ptr<juce::Component> component;
        int width;
        int height;
        juce::String caption;
    };
    juce::Colour background;
    ViewFixture& stage;
    std::vector<Cell> cells;
    std::vector<std::size_t> rowBreaks;
};

// Tones 0..6 in a row each for off, on and disabled.
void addButtons(Board& board) {
    struct State {
        bool on;
        bool enabled;
        const char* caption;
    };
    for (const State& state : {State{false, true, "off"}, State{true, true, "on"}, State{false, false, "disabled"}}) {
        for (int tone = 0; tone <= 6; ++tone) {
            // The cast relies on ButtonTone having the values 0 to 6; a new tone needs a higher
            // limit in the loop to appear on the sheet.
            auto button = std::make_unique<Btn>("Tone " + juce::String(tone), static_cast<ButtonTone>(tone), 11.0f);
            button->setToggleState(state.on, juce::dontSendNotification);
            button->setEnabled(state.enabled);
            board.add(std::move(button), 64, 22, state.caption);
        }
        board.nextRow();
    }
}

void addLampsTabsAndText(Board& board, ViewFixture& stage, juce::Colour text) {
    board.add(std::make_unique<LampSwitch>(), 21, 21, "lamp off");
    board.add(std::make_unique<HoverLamp>(), 21, 21, "hover");
    auto on = std::make_unique<LampSwitch>();
    on->setToggleState(true, juce::dontSendNotification);
    board.add(std::move(on), 21, 21, "on");
    // Switched on as well as disabled, so the sheet shows how a lit lamp is dimmed.
    auto dim = std::make_unique<LampSwitch>();
    dim->setToggleState(true, juce::dontSendNotification);
    dim->setEnabled(false);
    board.add(std::move(dim), 21, 21, "disabled");
    board.add(std::make_unique<VTab>("TWIST IT"), 22, 90, "tab");
    auto chosen = std::make_unique<VTab>("VOICE");
    chosen->setToggleState(true, juce::dontSendNotification);
    board.add(std::move(chosen), 22, 90, "on");
    board.add(std::make_unique<HoverTab>("CHIP"), 22, 90, "hover");
    auto pressed = std::make_unique<HoverTab>("EVOLVE");
    pressed->down = true;
    board.add(std::move(pressed), 22, 90, "pressed");
    // The same class as the upright tabs, with width and height swapped.
    board.add(std::make_unique<VTab>("WIDE TAB"), 90, 22, "wide");
    board.add(std::make_unique<TitledSection>(&stage.ctx), 180, 40, "section title");
    board.add(std::make_unique<Label>("Plain label", 12, text, juce::Justification::centredLeft, true), 100, 20,
              "label plain");
    board.add(std::make_unique<Label>("BOLD LABEL", 12, Palette::title, juce::Justification::centred, false), 100, 20,
              "label bold");
    board.nextRow();
}

void addSelectsAndSteppers(Board& board) {
    // Has an item but no selection, so the placeholder text shows.
    auto none = std::make_unique<Select>();
    none->addItem("Deep", 1);
    none->setTextWhenNothingSelected("Presets");
    board.add(std::move(none), 110, 22, "select, none");
    auto picked = std::make_unique<Select>();
    picked->addItem("Clang", 2);
    picked->setSelectedId(2, juce::dontSendNotification);
    board.add(std::move(picked), 110, 22, "select");
    auto baked = std::make_unique<Select>();
    baked->addItem("Crush", 4);
    baked->setSelectedId(4, juce::dontSendNotification);
    styleBaked(*baked, {.size = 11.0f, .arrow = true, .fill = true});
    board.add(std::move(baked), 94, 18, "baked");
    auto stepper = std::make_unique<Stepper>("Note offset", nullptr);
    stepper->valueText = "+12";
    board.add(std::move(stepper), 110, 40, "stepper");
    auto compact = std::make_unique<Stepper>("Octave", nullptr);
    compact->valueText = "C3-C6";
    // The three rectangles fill the 100 px without a gap: 22 to 78 in the middle, 0 to 22 on the
    // left and 78 to 100 on the right.
    compact->place({22, 0, 56, 22}, {0, 0, 22, 22}, {78, 0, 22, 22});
    board.add(std::move(compact), 100, 22, "compact stepper");
    // paintGroupCaption is a plain function, so it needs a component around it to take part in the
    // layout.
    struct Caption : juce::Component {
        void paint(juce::Graphics& g) override { paintGroupCaption(g, getLocalBounds(), "Delay"); }
    };
    board.add(std::make_unique<Caption>(), 100, 16, "group caption");
    board.nextRow();
}

void addKnobs(Board& board, ViewFixture& stage) {
    struct Setting {
        const char* id;
        double value;
        const char* caption;
    };
    // Several knobs share one parameter, so each is refreshed before the next setting overwrites
    // the model. The sheet relies on a knob keeping the value of its last refresh.
    for (const Setting& s :
         {Setting{"knobModWheel", 0, "min"}, Setting{"knobModWheel", 0.5, "half"}, Setting{"knobModWheel", 1, "max"},
          Setting{"knobPitchBend", -1, "bipolar min"}, Setting{"knobPitchBend", 0, "bipolar mid"},
          Setting{"knobPitchBend", 0.6, "bipolar"}, Setting{"noSuchParam", 0, "missing"}}) {
        auto knob = std::make_unique<KnobView>(&stage.ctx, s.id, "WHEEL", nullptr);
        stage.read([&](app::Lyrane& model) {
            // The unknown id finds no parameter and nothing is set; the refresh still runs, to
            // show the knob in its missing state.
            if (app::Param* param = model.findParam(s.id)) param->set(s.value, true);
            knob->refresh(model);
        });
        board.add(std::move(knob), 52, 64, juce::String("knob ") + s.caption);
    }
    auto fixed = std::make_unique<PlainKnob>(
        "Level", 0, 1, 0.8, nullptr, [](double v) { return juce::String(juce::roundToInt(v * 100)) + " %"; }, false);
    // Set before layOut gives the knob its bounds, because the dial is sized during that resize.
    fixed->dialSize = 32;
    board.add(std::move(fixed), 56, 64, "plain 32");
    // Without a dialSize the dial fills the room between the captions, and the range across zero
    // makes it bipolar.
    auto filled = std::make_unique<PlainKnob>("Tune", -24, 24, 7, nullptr, nullptr, false);
    board.add(std::move(filled), 52, 64, "plain strips");
    auto off = std::make_unique<PlainKnob>("Off", 0, 1, 0.3, nullptr, nullptr, false);
    off->dialSize = 32;
    off->setEnabled(false);
    board.add(std::move(off), 56, 64, "disabled");
    board.nextRow();
}

void addCapKnobs(Board& board, ViewFixture& stage) {
    // Indexed by the number of the kind. Kinds count from 1 here, so entry 0 is only a filler.
    const int sides[] = {0, 79, 30, 50, 50, 31, 17};  // drawn size of each kind's picture
    for (int kind = 1; kind <= 6; ++kind) {
        for (const double value : {0.5, 1.0}) {
            auto knob = std::make_unique<PlainKnob>("Cap", 0, 1, value, nullptr, nullptr, false);
            knob->setCap(static_cast<KnobCap>(kind));
            // Leaves 20 px in width and 15 in height around the picture: kind 2 with its 30 gets a
            // cell of 50 by 45.
            board.add(std::move(knob), sides[kind] + 20, sides[kind] + 15,
                      "cap " + juce::String(kind) + (value < 1 ? " mid" : " max"));
        }
    }
    auto dim = std::make_unique<PlainKnob>("Cap", 0, 1, 0.2, nullptr, nullptr, false);
    dim->setCap(KnobCap::midDrums);
    dim->setEnabled(false);
    // The same sum for a picture of 31: 31 + 20 = 51 and 31 + 15 = 46.
    board.add(std::move(dim), 51, 46, "cap disabled");
    auto echo = std::make_unique<KnobView>(&stage.ctx, "knobDrumEchoFb", "FEEDBACK", nullptr);
    echo->dialSize = 27;
    // The same size as the cell below, so layOut later only moves the knob and causes no second
    // resized(). dialSize is already set when this resize happens.
    echo->setBounds(0, 0, 60, 87);
    echo->setCap(30, 30, KnobCap::delayDrums);
    stage.read([&](app::Lyrane& model) { echo->refresh(model); });
    board.add(std::move(echo), 60, 87, "cap with strip");
    board.nextRow();
}

void addSliders(Board& board) {
    auto amount = std::make_unique<HSlider>("AMOUNT", 0, 100, 1, nullptr, nullptr);
    // Set on the inner slider without notification, since the sheet needs only the drawn position.
    amount->slider.setValue(35, juce::dontSendNotification);
    board.add(std::move(amount), 220, 20, "hslider");
    auto dim = std::make_unique<HSlider>("DENSITY", 0, 1, 0, nullptr, [](double v) { return juce::String(v, 2); });
    dim->slider.setValue(0.7, juce::dontSendNotification);
    dim->setEnabled(false);
    board.add(std::move(dim), 220, 20, "disabled");
    for (const double value : {0.0, 0.6}) {
        auto thumb = std::make_unique<juce::Slider>(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        // The range comes before the value, because a JUCE slider limits a value to its current
        // range. The 0.6 then stands for 60 percent of the travel.
        thumb->setRange(0, 1);
        thumb->setValue(value, juce::dontSendNotification);
        styleThumb(*thumb, 8, 1);
        board.add(std::move(thumb), 120, 20, "thumb picture");
    }
    auto vertical = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical->setRange(0, 1);
    vertical->setValue(0.3, juce::dontSendNotification);
    styleThumb(*vertical, 0, 0);
    board.add(std::move(vertical), 30, 90, "vertical thumb");
    auto track = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    track->setRange(0, 1);
    track->setValue(0.3, juce::dontSendNotification);
    // Set directly as a property: this slider shows the filled track, where the one before shows
    // the thumb.
    track->getProperties().set(StyleProperty::fill, true);
    board.add(std::move(track), 30, 90, "vertical fill");
}

std::unique_ptr<Board> fullBoard(juce::LookAndFeel& look, juce::Colour background, juce::Colour text,
                                 ViewFixture& stage) {
    auto board = std::make_unique<Board>(look, background, stage);
    addButtons(*board);
    addLampsTabsAndText(*board, stage, text);
    addSelectsAndSteppers(*board);
    addKnobs(*board, stage);
    addCapKnobs(*board, stage);
    addSliders(*board);
    // Runs after all widgets are added. layOut places them and returns the height, and only then
    // does the board get its size.
    board->setSize(kSheetWidth, board->layOut());
    return board;
}

TEST(WidgetContactSheet, EveryWidgetInItsStatesUnderBothLooks) {
    ViewFixture stage;
    // Declared before the boards, so it is still there when they are destroyed and let go of it.
    LyraneLook dark;
    const auto darkBoard = fullBoard(dark, Palette::bg, Palette::text, stage);
    const auto lightBoard = fullBoard(lightLook(), lightPalette()[1], lightPalette()[4], stage);
    // Only shows the boards, which stay owned by the pointers above. Being declared last, it goes
    // first.
    juce::Component sheet;
    sheet.addAndMakeVisible(*darkBoard);
    sheet.addAndMakeVisible(*lightBoard);
    // The light board starts where the dark one ends. Both already have their heights from
    // fullBoard.
    lightBoard->setTopLeftPosition(0, darkBoard->getHeight());
    sheet.setSize(kSheetWidth, darkBoard->getHeight() + lightBoard->getHeight());
    // Drawn at twice the size, so the image is 2 * 940 = 1880 px wide.
    const juce::Image image = sheet.createComponentSnapshot(sheet.getLocalBounds(), true, 2.0f);
    ASSERT_TRUE(writePng(image, ViewFixture::outputFolder().getChildFile("kit_contact_sheet.png")));
    EXPECT_EQ(image.getWidth(), 2 * kSheetWidth);
}

// Probes through the look: what the widgets' properties make it draw.
struct LookProbe : ::testing::Test {
    LookProbe() { initialiseJuceForTests(); }
    // Paints a component into an image of its own size without a window, so it must have bounds
    // before the call. The image starts fully transparent, which lets the probes read alpha 0 as
    // nothing drawn. The look is attached only for the call, so the component keeps no pointer to
    // it.
    juce::Image render(juce::Component& c) {
        c.setLookAndFeel(&look);
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, true);
        c.setLookAndFeel(nullptr);
        return image;
    }
    LyraneLook look;
};

TEST_F(LookProbe, AThumbSliderDrawsNoTrackAndATrackSliderDoes) {
    juce::Slider slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds(0, 0, 200, 20);
    slider.setRange(0, 1);
    slider.setValue(0.9, juce::dontSendNotification);
    EXPECT_TRUE(nearColour(render(slider).getPixelAt(40, 10), Palette::track));
    styleThumb(slider, 8, 0);
    const juce::Image thumbOnly = render(slider);
    EXPECT_EQ(thumbOnly.getPixelAt(40, 10).getAlpha(), 0);
    // The 8 is an inset at both ends and leaves 200 - 2 * 8 = 184 px of travel. At 0.9 the thumb
    // is at 8 + 165.6, rounded to 174, far from the probe at x 40.
    EXPECT_GT(thumbOnly.getPixelAt(juce::roundToInt(8 + 0.9 * 184), 10).getAlpha(), 0);
}

TEST_F(LookProbe, ACapKnobShowsItsPictureWithoutArcs) {
    PlainKnob knob("Cap", 0, 1, 0, nullptr, nullptr, false);
    knob.setBounds(0, 0, 70, 65);
    // Rendered before setCap, as the picture to compare the cap with.
    const juce::Image vector = render(knob);
    knob.setCap(KnobCap::mid);
    const juce::Image cap = render(knob);
    // Read after setCap, which may place the slider anew. Its bounds are relative to the knob and
    // so match the pixels of the image.
    const juce::Point<int> centre = knob.slider.getBounds().getCentre();
    EXPECT_GT(cap.getPixelAt(centre.x, centre.y).getAlpha(), 200) << "the cap picture";
    EXPECT_NE(cap.getPixelAt(centre.x, centre.y), vector.getPixelAt(centre.x, centre.y));
}

}  // namespace
}  // namespace lr8::gui
