#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The colours the custom-drawn views paint with beyond the two palettes
// (palette.h), by name. A colour two views share has one name here; views
// name their colours by these and by the palettes', never by value.
struct ViewColours {
    // The page behind the panels and the light blocks on it.
    static inline const juce::Colour pageFill{0xff3e3e3e};
    static inline const juce::Colour blockFill{0xffe8e4dc};  // the keyboard block, the automation panel

    // Greys the editors share.
    static inline const juce::Colour gridLine{0xffa9a9a9};      // roll lines, velocity steps, step-cell edges
    static inline const juce::Colour gridThinLine{0xffbdbdbd};  // thin roll lines, the velocity lane's frame
    static inline const juce::Colour smallLabel{0xff7a7a7a};    // key names, velocity values
    static inline const juce::Colour readout{0xff8b8b8b};       // value readouts and captions of the editors
    static inline const juce::Colour selectText{0xff4d4d4d};    // text of the light selects, bar numbers
    static inline const juce::Colour valueText{0xff8e8e8e};     // knob values, the octave and master readouts
    static inline const juce::Colour fieldText{0xff4a4a4a};     // the tempo field
    static inline const juce::Colour caption{0xff6c6c6c};       // the length caption
    static inline const juce::Colour stepNumber{0xff8a8a8a};    // the ruler's step numbers
    static inline const juce::Colour rulerStrip{0xffcfcfcf};    // the ruler behind the step numbers

    // Colours the editors share.
    static inline const juce::Colour sky{0xff5ba9f0};         // velocity bars, rising curve bars, the recording cell
    static inline const juce::Colour fresh{0xffff9f1c};       // a note or pattern just made
    static inline const juce::Colour playingDot{0xffff8c00};  // the pattern that plays

    // The piano roll.
    static inline const juce::Colour rollBackground{0xffd9d9d9};
    static inline const juce::Colour rollWhiteLane{0xffe2e2e2};
    static inline const juce::Colour rollBlackLane{0xffcdcdcd};
    static inline const juce::Colour rollOutOfKey{0xff8a8f99};
    static inline const juce::Colour rollWhiteKey{0xfff7f7f7};
    static inline const juce::Colour rollBlackKey{0xff8d8d8d};
    static inline const juce::Colour rollLoopDim{0xff6b6f78};
    static inline const juce::Colour rollMutedNote{0xffe6892f};
    static inline const juce::Colour rollOffKeyRing{0xffe53935};
    static inline const juce::Colour rollSelectedRing{0xff1f3b8a};
    static inline const juce::Colour rollMessage{0xffc97a00};

    // The velocity lane.
    static inline const juce::Colour velBackground{0xffe9eaec};
    static inline const juce::Colour velFreshBar{0xff2f86d8};

    // The energy and groove curves.
    static inline const juce::Colour curvePlot{0xfff1f2f4};
    static inline const juce::Colour curveMotifBar{0xffb9bcc2};
    static inline const juce::Colour curveDownBar{0xff2a4cb5};
    static inline const juce::Colour curveFlat{0xffc9ccd2};  // flat bars and the middle line

    // The sets grid's FORM marks.
    static inline const juce::Colour formMarkPlain{0xff9a9a9a};
    static inline const juce::Colour formMarkDark{0xff555555};
    static inline const juce::Colour formState{0xffe6a800};

    // The drum grid.
    static inline const juce::Colour drumVelocityBar{0xffe0902a};
    static inline const juce::Colour drumCellOutlineOn{0xff6b6b6b};

    // The player panel's two readout lines, the pad card's fields and the slot pill's lamp.
    static inline const juce::Colour slotLine{0xff6f7274};
    static inline const juce::Colour soundLine{0xff7e8182};
    static inline const juce::Colour padField{0xffe4e2dd};
    static inline const juce::Colour greenLamp{0xff4cb05a};
};

}  // namespace lr8::gui
