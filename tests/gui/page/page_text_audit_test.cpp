// The whole page painted into a recording context, in the states that show the
// most text, and every text drawn checked as a musician would read it: each
// character has a glyph, no font is under 10 px, no two texts of one panel
// overlap and nothing painted later covers a text. The audit prints what it
// found.

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "gui/drums/drum_section.h"
#include "gui/page/keyboard_block_layout.h"
#include "gui/page/lyrane_view.h"
#include "gui/sequencer/twist/twist_host.h"
#include "gui/support/glyph_check.h"
#include "gui/support/program_look.h"
#include "gui/support/text_recorder.h"
#include "gui/support/view_fixture.h"
#include "mix/audio_engine.h"
#include "selftest/tools/snapshot.h"
#include "session/lyrane.h"
#include "session/runtime/runtime_host.h"

namespace lr8::gui {
namespace {

constexpr float kSmallestFont = 10.0f;
// Ink boxes nearer than twice this touch.
constexpr float kTouchGap = 0.25f;

struct Panel {
    std::string name;
    juce::Rectangle<int> bounds;
};

std::string className(const juce::Component& component) {
    int status = 0;
    const char* mangled = typeid(component).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = status == 0 ? name.get() : mangled;
    if (const std::size_t colon = text.rfind("::"); colon != std::string::npos) text = text.substr(colon + 2);
    return text;
}

// A fold-out's host holds its title bar and its panel: the panel is the larger.
const juce::Component& largestChild(const juce::Component& host) {
    const juce::Component* largest = &host;
    int area = 0;
    for (const juce::Component* child : host.getChildren()) {
        const int childArea = child->getWidth() * child->getHeight();
        if (child->isVisible() && childArea > area) largest = child, area = childArea;
    }
    return *largest;
}

// The page in the states that show the most text: every fold-out open, the
// automation panel beside the column, REC on, a TWIST IT pass made and three
// ingredients in the cauldron.
struct FullPage {
    FullPage() {
        initialiseJuceForTests();
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        view = std::make_unique<LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        act([](app::Lyrane& m) {
            const double pitches[] = {60, 62, 64, 67, 69, 72, 71, 67};
            for (int k = 0; k < 8; ++k) m.addNote(m.activeSlot, 1, model::Note{2.0 * k, 1.5, pitches[k], 0.8});
            m.workOnCaptured();
            m.openTwistPanel();
            m.setTwistAmount(60);
            m.twistAgain();
            m.cauldronOpen = true;
            for (int ingredient : {0, 5, 9}) m.addIngredient(ingredient);
            m.setRecording(true);
        });
        SeqSection& seq = view->getSeqSection();
        if (!seq.voiceOpen) seq.voiceTitle.onClick();
        if (!seq.chipOpen) seq.chipTitle.onClick();
        view->showAutomation(true);
        view->refreshPass();
        view->layout();
        view->refreshPass();
    }

    template <typename Call>
    void act(Call&& call) {
        const std::lock_guard<app::ModelLock> lock(host->app->lock);
        call(*host->app);
        hooks.dirty.exchange(true);
    }

    // The panel a point of the page belongs to: the keyboard block, else the
    // topmost child of the page there (a fold-out's host by the panel it holds).
    Panel panelAt(juce::Point<float> point) {
        const juce::Rectangle<int> block(view->keyboardBlockX(), view->keyboardBlockY(), keyboard_block::kWidth,
                                         keyboard_block::kHeight);
        if (block.toFloat().contains(point)) return {"keyboard block", block};
        juce::Component& page = view->getPage();
        for (int i = page.getNumChildComponents(); --i >= 0;) {
            juce::Component& child = *page.getChildComponent(i);
            if (!child.isVisible() || !child.getBounds().toFloat().contains(point)) continue;
            if (dynamic_cast<TwistHost*>(&child) != nullptr) return {className(largestChild(child)), child.getBounds()};
            return {className(child), child.getBounds()};
        }
        return {"page", page.getLocalBounds()};
    }

    // The program's fonts, and no typeface an earlier test of the same
    // process cached in others: the audit measures what the program draws.
    const ProgramLook look;
    DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<LyraneView> view;
};

std::string describe(const DrawnText& text) {
    const juce::Rectangle<int> box = text.line.getSmallestIntegerContainer();
    return "\"" + text.characters.toStdString() + "\" " + juce::String(text.font.getHeight(), 1).toStdString() +
           " px at " + box.toString().toStdString();
}

std::vector<std::string> auditPage(FullPage& page) {
    juce::Component& content = page.view->getPage();
    TextRecorder recorder(content.getLocalBounds());
    {
        juce::Graphics g(recorder);
        content.paintEntireComponent(g, false);
    }
    const std::vector<DrawnText>& texts = recorder.texts();
    std::vector<Panel> panels;
    for (const DrawnText& text : texts) panels.push_back(page.panelAt(text.line.getCentre()));

    std::vector<std::string> findings;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DrawnText& text = texts[i];
        const std::string where = panels[i].name + ": " + describe(text);
        const juce::Typeface::Ptr typeface = text.font.getTypefacePtr();
        for (const juce::juce_wchar c : text.characters)
            if (c != ' ' && !typefaceHasCharacter(*typeface, c))
                findings.push_back(where + " lacks a glyph for \"" + juce::String::charToString(c).toStdString() +
                                   "\" in " + typeface->getName().toStdString() + " " +
                                   typeface->getStyle().toStdString());
        if (text.font.getHeight() < kSmallestFont - 0.01f) findings.push_back(where + " is under 10 px");
        if (text.cut) findings.push_back(where + " is cut off by its component's edge");
        if (text.characters.endsWith("...")) findings.push_back(where + " is cut to fit, ending in an ellipsis");
        if (!panels[i].bounds.toFloat().expanded(kTouchGap).contains(text.ink))
            findings.push_back(where + " reaches out of its panel " + panels[i].bounds.toString().toStdString());
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (panels[j].name == panels[i].name &&
                text.ink.expanded(kTouchGap).intersects(texts[j].ink.expanded(kTouchGap)))
                findings.push_back(where + " touches " + describe(texts[j]));
        for (const DrawnMark& mark : recorder.marks())
            if (mark.order > text.order && mark.covers(text.ink.reduced(1.0f)))
                findings.push_back(where + " is covered by a later drawing at " +
                                   mark.box.getSmallestIntegerContainer().toString().toStdString());
    }
    std::cout << "text audit: " << texts.size() << " texts drawn, " << findings.size() << " findings\n";
    for (const std::string& finding : findings) std::cout << "  " << finding << "\n";
    return findings;
}

// The audited page, and the parts whose texts were mended, for a person to read as the audit did.
void writeAuditedPictures(FullPage& page) {
    juce::Component& content = page.view->getPage();
    const juce::Image shot = snapshotImage(content, {});
    const juce::File folder = ViewFixture::outputFolder().getChildFile("page");
    writePng(shot, folder.getChildFile("page_audited.png"));
    auto areaOf = [&content](juce::Component& c) { return content.getLocalArea(&c, c.getLocalBounds()); };
    SeqSection& seq = page.view->getSeqSection();
    DrumSection& drums = page.view->getDrumSection();
    juce::Rectangle<int> delay = areaOf(drums.echoSwitch);
    for (const auto& knob : drums.echoKnobs) delay = delay.getUnion(areaOf(*knob));
    const std::pair<const char*, juce::Rectangle<int>> parts[] = {
        {"audited_keyboard_block",
         {page.view->keyboardBlockX(), page.view->keyboardBlockY(), keyboard_block::kWidth, keyboard_block::kHeight}},
        {"audited_cauldron", areaOf(seq.cauldron()).withTrimmedTop(-20)},
        {"audited_chip_panel", areaOf(seq.chip())},
        {"audited_drum_delay", delay.expanded(12)},
        {"audited_note_offset", areaOf(seq.noteOffset).expanded(80, 30)},
    };
    for (const auto& [name, area] : parts)
        writePng(shot.getClippedImage(area.getIntersection(shot.getBounds())),
                 folder.getChildFile(juce::String(name) + ".png"));
}

TEST(PageTextAudit, EveryTextOfTheFullPageHasItsGlyphsRoomAndSize) {
    FullPage page;
    ASSERT_TRUE(page.view->isAutomationShown());
    const std::vector<std::string> findings = auditPage(page);
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings, listed above";
    writeAuditedPictures(page);
}

}  // namespace
}  // namespace lr8::gui
