#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

#include "gui/sequencer/twist/cauldron_geometry.h"

namespace lr8::gui {

// Where the sequencer panel puts its controls: fixed places in the sets host,
// the fold-out title bars and bodies in their hosts, and the editor area in
// the panel's own coordinates. Pure arithmetic, shared by the panel and tests.

// The sets host's controls, in the host's coordinates.
struct SetsHostLayout {
    static inline const juce::Rectangle<int> original{70, 4, 70, 28};
    static inline const juce::Rectangle<int> captured{70, 38, 70, 20};
    static inline const juce::Rectangle<int> build{70, 64, 70, 20};
    static inline const juce::Rectangle<int> sync{7, 58, 43, 19};
    static inline const juce::Rectangle<int> setsGrid{153, 0, 591, 84};
    static inline const juce::Rectangle<int> loopBar{153, 90, 591, 26};
    static inline const juce::Rectangle<int> acceptBuild{762, 80, 79, 19};
    static inline const juce::Rectangle<int> tempoKnob{315, 151, 49, 49};
    static inline const juce::Rectangle<int> tempoLabel{320, 124, 41, 12};
    static inline const juce::Rectangle<int> clockDivision{392, 151, 44, 19};
    static inline const juce::Rectangle<int> keyRoot{457, 151, 30, 19};
    static inline const juce::Rectangle<int> keyScale{493, 151, 87, 19};
    static inline const juce::Rectangle<int> noteOffset{608, 149, 56, 20};
    static inline const juce::Rectangle<int> quant{393, 188, 58, 20};
    static inline const juce::Rectangle<int> overdub{457, 188, 55, 20};
    static inline const juce::Rectangle<int> vel{521, 188, 56, 20};
    static inline const juce::Rectangle<int> evolveMenu{737, 131, 99, 21};
    static inline const juce::Rectangle<int> evolveAmountLabel{691, 134, 50, 15};
    static inline const juce::Rectangle<int> evolveSeedLabel{744, 161, 36, 15};
    static inline const juce::Rectangle<int> evolveReseed{786, 158, 49, 20};
    static inline const juce::Rectangle<int> play{12, 156, 81, 38};
    static inline const juce::Rectangle<int> next{108, 165, 40, 21};
    static inline const juce::Rectangle<int> back{167, 165, 44, 21};
    static inline const juce::Rectangle<int> rec{229, 156, 39, 39};
    // The NOTE OFFSET stepper's parts inside its 56 x 20.
    static inline const juce::Rectangle<int> offsetMinus{0, 0, 16, 20};
    static inline const juce::Rectangle<int> offsetValue{17, 2, 22, 16};
    static inline const juce::Rectangle<int> offsetPlus{41, 0, 15, 20};
    // Picture buttons: positions in picture pixels, from the host's origin on the page.
    static constexpr juce::Point<float> picOrigin{20.0f, 410.0f};
    static constexpr juce::Point<float> evolvePic{1547.1f, 1185.0f};
    static constexpr juce::Point<float> applyPic{1251.4f, 1192.0f};

    // The EVOLVE AMOUNT slider, tall enough for its thumb of radius r.
    static juce::Rectangle<int> evolveAmountSlider(int thumbRadius);
};

// The third twist host: VOICE & DELAY over CHIP MODE.
struct VoiceChipLayout {
    juce::Rectangle<int> voiceTitle, voiceBody, chipTitle, chipBody;
};
VoiceChipLayout voiceChipLayout(bool voiceOpen);

// A fold-out title bar and its body in their own host (TWIST IT, MAGIC CAULDRON).
inline const juce::Rectangle<int> kFoldTitle{0, 0, 877, 20};
inline const juce::Rectangle<int> kCauldronBody{0, 20, CauldronGeometry::kWidth, CauldronGeometry::kHeight};

// The editor area below the fold-outs, in the panel's coordinates, from its top.
struct EditorLayout {
    juce::Rectangle<int> rollLabel, focus, clearStep, scaleToGrid, roll, rulerHit, velLane;
    juce::Rectangle<int> ruler, lenCaption;
    std::array<juce::Rectangle<int>, 6> noteLengths;
};
EditorLayout editorLayout(int top, bool velOpen);

}  // namespace lr8::gui
