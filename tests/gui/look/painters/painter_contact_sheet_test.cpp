#include "gui/look/fonts.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/lyrane_look.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"
#include "gui/support/look_render.h"

#include <gtest/gtest.h>

#include <functional>

namespace lr8::gui {
namespace {

constexpr int scale = 2;
constexpr int cellWidth = 132;
constexpr int cellHeight = 40;
constexpr int labelWidth = 150;
constexpr int columns = 6;

struct Cell {
    juce::String text;
    std::function<void(juce::TextButton&)> style;
    PaintState state;
    int width = 110;
    int height = 26;
    bool light = false;  // painted by the light look
};

struct Row {
    juce::String title;
    bool lightBand;  // a light page behind it
    std::vector<Cell> cells;
};

std::function<void(juce::TextButton&)> tone(int t) {
    return [t](juce::TextButton& b) { styleTone(b, static_cast<ButtonTone>(t)); };
}
std::function<void(juce::TextButton&)> role(int r, bool darkOn = false) {
    return [r, darkOn](juce::TextButton& b) {
        styleRole(b, static_cast<ButtonRole>(r), 11.0);
        if (darkOn) styleDarkOn(b);
    };
}
std::function<void(juce::TextButton&)> set(int s, bool solid) {
    return [s, solid](juce::TextButton& b) {
        styleSet(b, static_cast<SetKind>(s), solid ? SetFill::solid : SetFill::outlined, 11.0, 6.0);
    };
}
std::function<void(juce::TextButton&)> transport(int kind) {
    return [kind](juce::TextButton& b) { styleTransport(b, static_cast<TransportKind>(kind)); };
}
std::function<void(juce::TextButton&)> picture(int id) {
    return [id](juce::TextButton& b) {
        stylePic(b, static_cast<ButtonPicture>(id));
        placePic(b, {0.0f, 0.0f}, {0.0f, 0.0f});
    };
}

std::vector<Row> sheetRows() {
    std::vector<Row> rows;
    for (int t = 0; t <= 6; ++t) {
        rows.push_back({"tone " + juce::String(t),
                        false,
                        {{"Off", tone(t), {}},
                         {"On", tone(t), {.on = true}},
                         {"Over", tone(t), {.over = true}},
                         {"Down", tone(t), {.down = true}},
                         {"Disabled", tone(t), {.enabled = false}},
                         {"On disabled", tone(t), {.on = true, .enabled = false}}}});
    }
    for (int r = 1; r <= 5; ++r) {
        rows.push_back({"role " + juce::String(r),
                        true,
                        {{"Off", role(r), {}},
                         {"On", role(r), {.on = true}},
                         {"Over", role(r), {.over = true}},
                         {"Down", role(r), {.down = true}},
                         {"Disabled", role(r), {.enabled = false}},
                         {"Dark on", role(r, true), {.on = true}}}});
    }
    for (int s = 0; s <= 2; ++s) {
        rows.push_back({"set " + juce::String(s),
                        true,
                        {{"A", set(s, false), {}, 40, 26},
                         {"A", set(s, false), {.on = true}, 40, 26},
                         {"A", set(s, false), {.over = true}, 40, 26},
                         {"A", set(s, true), {}, 40, 26},
                         {"A", set(s, false), {.enabled = false}, 40, 26}}});
    }
    for (int k = 1; k <= 4; ++k) {
        const int width = k == 4 ? 26 : 84;
        const juce::String text = juce::StringArray{"play", "next", "back", ""}[k - 1];
        rows.push_back({"transport " + juce::String(k),
                        true,
                        {{text, transport(k), {}, width, 26},
                         {text, transport(k), {.on = true}, width, 26},
                         {text, transport(k), {.over = true}, width, 26},
                         {text, transport(k), {.enabled = false}, width, 26}}});
    }
    rows.push_back({"banner, menu",
                    true,
                    {{"", [](juce::TextButton& b) { styleBanner(b, "VOICE", false); }, {}},
                     {"", [](juce::TextButton& b) { styleBanner(b, "CHIP", true); }, {}},
                     {"Mode", [](juce::TextButton& b) { styleMenu(b); }, {}},
                     {"Mode", [](juce::TextButton& b) { styleMenu(b); }, {.enabled = false}}}});
    rows.push_back({"pictures 2, 13, 28",
                    true,
                    {{"SURE?", picture(2), {}},
                     {"CLEAR", picture(2), {}},
                     {"OSC 1", picture(13), {}},
                     {"OSC 1", picture(13), {.on = true}},
                     {"", picture(28), {}},
                     {"SURE?", picture(20), {}}}});
    rows.push_back({"light look",
                    true,
                    {{"Cancel", tone(0), {}, 110, 26, true},
                     {"OK", tone(0), {.on = true}, 110, 26, true},
                     {"Delete", tone(3), {.over = true}, 110, 26, true},
                     {"Delete", tone(3), {.on = true}, 110, 26, true},
                     {"Off", tone(0), {.enabled = false}, 110, 26, true}}});
    return rows;
}

void paintCell(juce::Graphics& g, juce::LookAndFeel& look, const Cell& cell, int x, int y) {
    juce::TextButton button(cell.text);
    button.setBounds(0, 0, cell.width, cell.height);
    cell.style(button);
    if (cell.text.isNotEmpty() && button.getButtonText().isEmpty() && cell.text.startsWith("SURE"))
        button.setButtonText(cell.text);
    button.setToggleState(cell.state.on, juce::dontSendNotification);
    button.setEnabled(cell.state.enabled);
    const juce::Graphics::ScopedSaveState saved(g);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale))
                       .translated(static_cast<float>(x), static_cast<float>(y)));
    look.drawButtonBackground(g, button, button.findColour(juce::TextButton::buttonColourId), cell.state.over,
                              cell.state.down);
    look.drawButtonText(g, button, cell.state.over, cell.state.down);
}

// Combo boxes and tick boxes of both looks, in one band below the buttons.
void paintBoxes(juce::Graphics& g, LyraneLook& dark, int top) {
    struct BoxCell {
        juce::LookAndFeel* look;
        std::function<void(juce::ComboBox&)> style;
        bool enabled;
    };
    const BoxCell combos[] = {
        {&dark, [](juce::ComboBox&) {}, true},
        {&dark, [](juce::ComboBox& b) { styleBaked(b, {.size = 11.0f, .arrow = true, .fill = true}); }, true},
        {&dark,
         [](juce::ComboBox& b) { styleBaked(b, {.size = 12.0f, .arrow = true, .plain = true, .grouped = true}); },
         true},
        {&lightLook(), [](juce::ComboBox&) {}, true},
        {&lightLook(), [](juce::ComboBox&) {}, false},
    };
    for (std::size_t i = 0; i < std::size(combos); ++i) {
        juce::ComboBox box;
        box.addItem("Bass line", 1);
        box.setSelectedId(1, juce::dontSendNotification);
        box.setBounds(0, 0, 110, 24);
        combos[i].style(box);
        box.setEnabled(combos[i].enabled);
        const juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale))
                           .translated(static_cast<float>((labelWidth + static_cast<int>(i) * cellWidth) * scale),
                                       static_cast<float>(top + 8 * scale)));
        combos[i].look->drawComboBox(g, 110, 24, false, 0, 0, 0, 0, box);
    }
    juce::ToggleButton toggle;
    for (int i = 0; i < 4; ++i) {
        juce::LookAndFeel& look = i < 2 ? static_cast<juce::LookAndFeel&>(dark) : lightLook();
        const float x = static_cast<float>((labelWidth + 5 * cellWidth + 10 + i * 28) * scale);
        look.drawTickBox(g, toggle, x, static_cast<float>(top + 12 * scale), 16.0f * scale, 16.0f * scale, i % 2 == 0,
                         true, false, false);
    }
}

TEST(PainterContactSheet, EveryButtonPainterInItsStatesGoesIntoOnePng) {
    juce::ScopedJuceInitialiser_GUI juce;
    LyraneLook look;
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    const std::vector<Row> rows = sheetRows();
    const int width = (labelWidth + columns * cellWidth) * scale;
    const int height = static_cast<int>(rows.size() + 1) * cellHeight * scale;
    juce::Image sheet(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(sheet);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            const int top = static_cast<int>(r) * cellHeight * scale;
            g.setColour(row.lightBand ? lightPalette()[1] : Palette::bg);
            g.fillRect(0, top, width, cellHeight * scale);
            g.setColour(row.lightBand ? lightPalette()[4] : Palette::text);
            g.setFont(makeFont(12.0f * scale, true));
            g.drawText(row.title, 8 * scale, top, labelWidth * scale, cellHeight * scale,
                       juce::Justification::centredLeft, false);
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                const Cell& cell = row.cells[c];
                paintCell(g, cell.light ? static_cast<juce::LookAndFeel&>(lightLook()) : look, cell,
                          (labelWidth + static_cast<int>(c) * cellWidth) * scale, top + 7 * scale);
            }
        }
        const int boxesTop = static_cast<int>(rows.size()) * cellHeight * scale;
        g.setColour(Palette::bg);
        g.fillRect(0, boxesTop, width, cellHeight * scale);
        g.setColour(Palette::text);
        g.drawText("combo, tick boxes", 8 * scale, boxesTop, labelWidth * scale, cellHeight * scale,
                   juce::Justification::centredLeft, false);
        paintBoxes(g, look, boxesTop);
    }
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);

    const juce::File out = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("gui/look/painters.png");
    ASSERT_TRUE(out.getParentDirectory().createDirectory());
    out.deleteFile();
    juce::FileOutputStream stream(out);
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(sheet, stream));
}

}  // namespace
}  // namespace lr8::gui
