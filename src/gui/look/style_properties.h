#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The names of the component properties that tell the look how to paint a component.
// A flag counts as set when its property is present.
struct StyleProperty {
    static inline const juce::Identifier role{"role"};              // int 1-5 (ButtonRole): role painter
    static inline const juce::Identifier font{"font"};              // text size of role and set painters
    static inline const juce::Identifier radius{"radius"};          // corner radius
    static inline const juce::Identifier stroke{"stroke"};          // outline thickness
    static inline const juce::Identifier darkOn{"darkOn"};          // flag: dark fill when on (role 2)
    static inline const juce::Identifier set{"set"};                // int 0-2 (SetKind): set painter colour
    static inline const juce::Identifier solid{"solid"};            // bool: set always filled
    static inline const juce::Identifier transport{"transport"};    // int 1-4 (TransportKind): transport painter
    static inline const juce::Identifier banner{"banner"};          // text of a banner strip
    static inline const juce::Identifier bannerLine{"bannerLine"};  // flag: light line along the top
    static inline const juce::Identifier menu{"menu"};              // flag: text with a drop-down arrow
    static inline const juce::Identifier hit{"hit"};                // flag: invisible hit area
    static inline const juce::Identifier pic{"pic"};                // int 1-28 (ButtonPicture): picture id
    static inline const juce::Identifier picDx{"picDx"};            // sub-pixel offset of the picture
    static inline const juce::Identifier picDy{"picDy"};
    static inline const juce::Identifier tone{"tone"};              // int 0-6 (ButtonTone): plain button colours
    static inline const juce::Identifier fontSize{"fontSize"};      // text size of a plain button
    static inline const juce::Identifier baked{"baked"};            // flag: light pill combo box
    static inline const juce::Identifier bakedGroup{"bakedGroup"};  // flag: text and arrow centred together
    static inline const juce::Identifier bakedSize{"bakedSize"};    // text size of a baked box
    static inline const juce::Identifier bakedArrow{"bakedArrow"};  // flag: draw the arrow
    static inline const juce::Identifier bakedFill{"bakedFill"};    // flag: white pill background
    static inline const juce::Identifier bakedPlain{"bakedPlain"};  // flag: plain, darker text
    static inline const juce::Identifier thumb{"thumb"};            // flag: picture thumb only
    static inline const juce::Identifier thumbInset{"thumbInset"};  // thumb travel inset
    static inline const juce::Identifier thumbUp{"thumbUp"};        // thumb lift
    static inline const juce::Identifier cap{"knobCap"};            // int 1-6 (KnobCap): knob cap picture kind
    static inline const juce::Identifier capX{"capX"};              // cap centre in the slider
    static inline const juce::Identifier capY{"capY"};
    static inline const juce::Identifier bipolar{"bipolar"};        // flag: value arc starts at the top
    static inline const juce::Identifier fill{"fill"};              // flag: filled track up to the thumb
};

// The value of property `name` of `component` as a number, or `fallback` when absent.
double styleNumber(const juce::Component& component, const juce::Identifier& name, double fallback);

// Whether `component` has property `name`.
bool hasStyle(const juce::Component& component, const juce::Identifier& name);

}  // namespace lr8::gui
