/*
 * Measures the window and the top of the page against fixed layout sizes, and switches the chip
 * settings to watch the CHIP tags on the pills. Most checks compare bounds to the pixel, so the
 * constants have to change together with the layout. automationStage needs the automation panel
 * open beforehand, while closedAndCentred closes it and leaves it closed. The chip step changes
 * the model's settings and puts them back before it judges the result.
 */
#include "selftest/steps/page/window_steps.h"

#include <cmath>
#include <memory>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/snapshot.h"

namespace lr8::gui::steps {

namespace {
// The short product form the stage line and its failure begin with.
constexpr const char* kPageLabel = "lr8";
// The stage's layout sizes with the automation panel open: the page column
// at least this high, the panel's place, and what the page holds beyond the
// drum section.
constexpr int kStageMinHeight = 1732;
// Both minimums are met by a drum section of 690 px: 690 + 1042 = 1732 for the column and 690 +
// 1221 = 1911 for the page. Changing one of these four sizes alone would break that match.
constexpr int kStageAboveDrums = 1042;
constexpr int kPageMinHeight = 1911;
constexpr int kPageAboveDrums = 1221;
const juce::Rectangle<int> kAutomationBounds{905, 0, 502, 1669};
// The screen the stage is made for, and how a smaller one may shrink the view.
constexpr int kViewHeight = 1080;
constexpr int kSmallScreen = 1140;
constexpr int kMinViewHeight = 600;
// The column with an equal margin on both sides: 20 + 877 + 20 = 917.
constexpr int kWindowStepsAloneWidth = 917;
constexpr int kColumnX = 20;
constexpr int kColumnWidth = 877;

int primaryScreenHeight() {
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // This is the height left to windows, without a task bar or dock. A result of 0 means that no
    // display is known, which automationStage doesn't take for a small screen.
    return display != nullptr ? display->userArea.getHeight() : 0;
}

// Goes through the program's desktop windows and gives the first dialog whose name begins with
// "About", or null. The caller gets a plain pointer and decides who deletes the window.
juce::DialogWindow* firstAboutWindow() {
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i)))
            if (dialog->getName().startsWith("About")) return dialog;
    return nullptr;
}

// The CHIP tags after a change of the chip settings, as the top section's
// refresh shows them.
template <typename Change>
void changeChipAndRefresh(SelfTestRunner& runner, Change&& change) {
    TopSection& top = runner.getView().getTopSection();
    withModel(runner, [&](app::Lyrane& model) {
        change(model);
        // The refresh runs in the same call as the change, so a tag can be read from the section
        // as soon as this returns.
        top.refresh(model, true);
    });
}
}  // namespace

juce::String automationStage(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    juce::Component& page = view.getPage();
    runner.snapshot("start_window.png", view);
    runner.snapshot("start_page.png", page);
    const int drums = view.getDrumSection().preferredHeight(kColumnWidth);
    // A drum section above 690 px makes the stage grow with it: at 700 px the column should be
    // 1742 high and the page 1921. At 690 px or less the minimums hold.
    const bool tall = drums + kStageAboveDrums > kStageMinHeight;
    const int want = tall ? drums + kStageAboveDrums : kStageMinHeight;
    const int pageHeight = tall ? drums + kPageAboveDrums : kPageMinHeight;
    const juce::Rectangle<int> column = view.getColumn();
    const juce::Rectangle<int> automation = view.getAutoSection().getBounds();
    const bool stage = view.getAutoSection().isVisible() &&
                       column == juce::Rectangle<int>(kColumnX, 0, kColumnWidth, want) &&
                       automation == kAutomationBounds && page.getHeight() == pageHeight;
    const int screen = primaryScreenHeight();
    const int height = view.getHeight();
    // A full view is 1080 high. A lower one, down to 600, passes only if the screen is known and
    // lower than 1140, so a view that shrinks on a large screen fails.
    const bool fits = height == kViewHeight ||
                      (screen > 0 && screen < kSmallScreen && height >= kMinViewHeight && height < kViewHeight);
    // Reported on success as well, so the measured sizes can be read from every run.
    runner.report("INFO  stage: " + juce::String(kPageLabel) + " " + rectToText(column) + " (want height " +
                  juce::String(want) + "), page " + juce::String(page.getHeight()) + ", view " + juce::String(height) +
                  ", screen " + juce::String(screen));
    if (stage && fits) return {};
    return juce::String(kPageLabel) + " " + rectToText(column) + " auto " + rectToText(automation) + " view " +
           juce::String(height) + " screen " + juce::String(screen);
}

juce::String aboutWindow(SelfTestRunner& runner) {
    TopSection& top = runner.getView().getTopSection();
    press(top.about);
    // The step takes ownership of the dialog, so the window is deleted, and with that closed, on
    // every way out.
    const std::unique_ptr<juce::DialogWindow> window(firstAboutWindow());
    if (window == nullptr) return "no About window";
    runner.snapshot("about.png", *window);
    const bool right = top.about.getX() > top.panic.getRight();
    return right ? juce::String() : juce::String("not right of PANIC");
}

juce::String windowFitsScreen(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    const juce::Rectangle<int> window = view.getTopLevelComponent()->getScreenBounds();
    const juce::Displays::Display* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window);
    // The determinant of a uniform scale is its square, so the root gives the scale back: at 0.8
    // it is 0.64, and the root is 0.8.
    const float scale = std::sqrt(std::abs(view.getTransform().getDeterminant()));
    const juce::Component* parent = view.getParentComponent();
    const int host = parent != nullptr ? parent->getWidth() : -1;
    // The scaled width may differ from the parent's by one pixel, because component bounds are
    // whole numbers while the scaled width need not be.
    if (display != nullptr && display->userArea.contains(window) &&
        std::abs(static_cast<float>(view.getWidth()) * scale - static_cast<float>(host)) <= 1.0f)
        return {};
    return "window " + rectToText(window) + " scale " + juce::String(scale) + " view " + juce::String(view.getWidth()) +
           " host " + juce::String(host);
}

juce::String closedAndCentred(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    view.showAutomation(false);
    runner.snapshot("lyrane.png", view);
    runner.snapshot("lyrane_page.png", view.getPage());
    const juce::Rectangle<int> column = view.getColumn();
    // Doubling x avoids a division that would lose half a pixel: 2 * 20 + 877 = 917 is the view's
    // width exactly when both margins are equal.
    const bool centred = 2 * column.getX() + column.getWidth() == view.getWidth();
    if (!view.getAutoSection().isVisible() && centred && view.getWidth() == kWindowStepsAloneWidth &&
        LyraneView::columnWidth() == kColumnWidth)
        return {};
    return "x " + juce::String(column.getX()) + " window " + juce::String(view.getWidth());
}

juce::String slotChipTags(SelfTestRunner& runner) {
    constexpr std::size_t kSecond = 1;
    TopSection& top = runner.getView().getTopSection();
    // The settings as they were found, kept to be put back at the end.
    const auto [slotChip, drumChip] = withModel(runner, [](app::Lyrane& model) {
        return std::pair{model.slots[kSecond].chip, model.drumChip};
    });
    // Takes the chip by value, so the settings held above stay as they were.
    auto withOn = [](auto chip, bool on) {
        chip.on = on;
        return chip;
    };
    auto setSlotChip = [&](const files::ChipSettings& chip) {
        changeChipAndRefresh(runner, [&](app::Lyrane& model) { model.setSlotChip(kSecond, chip); });
    };
    auto setDrumChip = [&](const mix::DrumChip& chip) {
        changeChipAndRefresh(runner, [&](app::Lyrane& model) { model.setDrumChip(chip); });
    };

    setSlotChip(withOn(slotChip, true));
    setDrumChip(withOn(drumChip, true));
    // The first slot's pill must stay without a tag, which shows that the tag follows its own slot
    // and not just any chip.
    const bool shown = top.slotPills[kSecond].chip && !top.slotPills[0].chip && top.drumsPill.chip;
    runner.snapshot("slot_chip.png", top);
    setDrumChip(withOn(drumChip, false));
    const bool drumsTag = top.drumsPill.chip;
    // Both settings are restored before the result is judged, so a failing step leaves them as it
    // found them too.
    setDrumChip(drumChip);
    setSlotChip(withOn(slotChip, false));
    const bool slotTag = top.slotPills[kSecond].chip;
    setSlotChip(slotChip);
    if (shown && !drumsTag && !slotTag) return {};
    return "shown " + flagText(shown) + " gone " + flagText(!slotTag) + " drums gone " + flagText(!drumsTag);
}

}  // namespace lr8::gui::steps
