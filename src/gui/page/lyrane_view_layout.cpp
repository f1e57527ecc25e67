/*
 * Turns the fold-out flags, the drum panel's height and the automation switch into bounds for the
 * view's parts. layout settles the width first, then derives the content height, column, page
 * size, keyboard block and section bounds from the arithmetic in page_layout. It stores the column
 * and the block, which the paint code reads later, so a change to any of the inputs shows only
 * after another layout.
 */
#include "gui/page/lyrane_view.h"

namespace lr8::gui {

FoldFlags LyraneView::folds() const {
    return {seqSection->voiceOpen, seqSection->chipOpen, seqSection->twistOpen, seqSection->cauldronOpen};
}

int LyraneView::drumHeight() const { return drumSection->preferredHeight(page::kColumnWidth); }

int LyraneView::contentHeight() const { return gui::contentHeight(folds(), drumHeight()); }

void LyraneView::layout() {
    if (getWidth() != viewWidth()) {
        setSize(viewWidth(), getHeight());  // comes back through resized
        return;
    }
    const int content = contentHeight();
    column = {columnX(automationShown), 0, page::kColumnWidth, content};
    page.setSize(viewWidth(), pageHeight(content));

    block = keyboardBlockLayout(keyboardBlockX(), columnBottom(content));
    layoutKeyboardBlock(block);

    autoSection->setVisible(automationShown);
    if (automationShown) autoSection->setBounds(automationBounds(column.getX()));

    const FoldFlags open = folds();
    const SectionBounds b = layoutSections(column, open, drumHeight());
    topSection->setBounds(b.topSection);
    playerSection->setBounds(b.playerSection);
    soundBrowser->setBounds(b.soundBrowser);
    padCard->setBounds(b.padCard);
    setsHost->setBounds(b.setsHost);
    automationButton.setBounds(b.automationButton);
    twistHosts[kVoiceChipHost]->setBounds(b.voiceChipHost);
    twistHosts[kTwistHost]->setBounds(b.twistHost);
    twistHosts[kCauldronHost]->setBounds(b.cauldronHost);
    seqSection->setBounds(b.seqSection);
    drumSection->setBounds(b.drumSection);

    page.repaint();
    if (armLayer && armLayer->isVisible()) armLayer->repaint();
}

void LyraneView::showAutomation(bool on) {
    // layout reads this switch, so it has to be stored before the call below.
    automationShown = on;
    automationButton.setToggleState(on, juce::dontSendNotification);
    if (!on) setArmMode(false);
    layout();
}

juce::Rectangle<int> LyraneView::visibleAutomationArea() const {
    if (!autoSection->isVisible()) return {};
    // The panel's bounds are in page coordinates, which move as the page scrolls, so they are
    // converted to the view's own before the viewport clips them. A panel scrolled wholly out of
    // sight gives an empty rectangle.
    const juce::Rectangle<int> panel = getLocalArea(&page, autoSection->getBounds());
    return panel.getIntersection(viewport.getBounds());
}

}  // namespace lr8::gui
