/*
 * Sizes the placeholder sequencer panel: with all folds closed, 332 plus 1031 gives 1363.
 */
#include "gui/page/stand_in_panels.h"

namespace lr8::gui {

namespace {
constexpr int kBelowEditorTop = 1031;
}

int SeqSectionStandIn::preferredHeight(int) {
    return foldLayout({voiceOpen, chipOpen, twistOpen, cauldronOpen}).rest.getY() + kBelowEditorTop;
}

}  // namespace lr8::gui
