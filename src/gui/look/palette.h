#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace lr8::gui {

// The dark palette of the main page. Each colour's comment says where the look uses it;
// "panels" marks colours kept for the panels' own drawing.
struct Palette {
    static inline const juce::Colour bg{0xff1c1a17};          // window background
    static inline const juce::Colour panel{0xff26221d};       // popup menu and alert background
    static inline const juce::Colour button{0xff2e2921};      // button, combo box, tooltip background
    static inline const juce::Colour line{0xff3d372c};        // outlines, the section rule
    static inline const juce::Colour text{0xffece4d6};        // text
    static inline const juce::Colour dim{0xff948c7c};         // captions, combo-box arrow
    static inline const juce::Colour faint{0xff6b6456};       // disabled value text, knob arc
    static inline const juce::Colour accent{0xffe17a3d};      // slider thumb, focused outline, value arc
    static inline const juce::Colour title{0xfff2985f};       // titles, menu headers, knob pointer
    static inline const juce::Colour accentDeep{0xff8a4a26};  // button "on" colour, menu highlight
    static inline const juce::Colour green{0xff7ecb6f};       // tone 2, ticked tick box
    static inline const juce::Colour red{0xffe2574c};         // tone 3, warnings
    static inline const juce::Colour yellow{0xffdfc24c};      // panels
    static inline const juce::Colour raised{0xff4a4438};      // panels
    static inline const juce::Colour track{0xff423c33};       // knob track, slider track
    static inline const juce::Colour well{0xff0f0e0c};        // stepper value box
    static inline const juce::Colour blue{0xff5aa9e6};        // tone 4
    static inline const juce::Colour violet{0xffb99cf2};      // tone 6
    static inline const juce::Colour mint{0xffa8e59a};        // panels
};

// The light palette of dialogs, menus and the light-coloured controls of the page.
// Other code names entry i as light[i]: `lightPalette()[i]`.
struct LightPalette {
    static constexpr int size = 28;
    std::array<juce::Colour, size> colours;

    // Entry `index` (0..27); out-of-range indices are a programming error.
    const juce::Colour& operator[](int index) const;
};

// One entry of the light palette as the table lists it.
struct LightEntry {
    int index;
    std::uint32_t argb;
    const char* usedFor;
};

inline constexpr std::array<LightEntry, LightPalette::size> lightPaletteTable{{
    {0, 0xffe6e3db, "banner line"},
    {1, 0xfff5f2ec, "light window, menu and alert background"},
    {2, 0xfffbf9f5, "light button colour, raised-role gradient"},
    {3, 0xffffffff, "white surfaces: combo box, editor, list, button and alert fill, lamp halo"},
    {4, 0xff4a4743, "light text"},
    {5, 0xff8a857e, "light arrows, menu headers, off lamp ring"},
    {6, 0xffcfcabf, "light outlines"},
    {7, 0xffcb471d, "the light accent"},
    {8, 0xfffbdccd, "accent wash: menu highlight, slider track, lamp-role on fill"},
    {9, 0xffffffff, "text on the accent"},
    {10, 0xffcb471d, "outline-accent role, record button"},
    {11, 0xffcb471d, "panels"},
    {12, 0xffe9e5dd, "panels"},
    {13, 0xffd3cec4, "panels"},
    {14, 0xfff7f6f2, "inner disc of the drawn slider thumb"},
    {15, 0xffcfcbc0, "panels"},
    {16, 0xffffffff, "panels"},
    {17, 0xff5f5b56, "panels"},
    {18, 0xfffbfaf7, "panels"},
    {19, 0xfff1eee8, "panels"},
    {20, 0xff3a7f5c, "set 1 (green)"},
    {21, 0xff6986cf, "set 2 (blue)"},
    {22, 0xff65635f, "banner fill"},
    {23, 0xff65635f, "dark on fill"},
    {24, 0xffffffff, "text on the dark on fill"},
    {25, 0xff6f6b65, "default outline, off lamp ring"},
    {26, 0xff5f5b56, "default dark text"},
    {27, 0xffe7a23a, "panels"},
}};

// The shared light palette, built on first use. Message thread.
const LightPalette& lightPalette();

// The light palette's entries the views paint with, by name: `Light::accent` is
// the colour of entry 7. Only the look reads the palette by index.
struct Light {
    static inline const juce::Colour pale{lightPaletteTable[0].argb};         // About and column backgrounds
    static inline const juce::Colour window{lightPaletteTable[1].argb};       // card background
    static inline const juce::Colour button{lightPaletteTable[2].argb};       // light cell fill
    static inline const juce::Colour white{lightPaletteTable[3].argb};        // white surfaces
    static inline const juce::Colour text{lightPaletteTable[4].argb};         // light text
    static inline const juce::Colour caption{lightPaletteTable[5].argb};      // captions, arrows, faint text
    static inline const juce::Colour outline{lightPaletteTable[6].argb};      // outlines and rules
    static inline const juce::Colour accent{lightPaletteTable[7].argb};       // the light accent
    static inline const juce::Colour halo{lightPaletteTable[12].argb};        // an off lamp's halo
    static inline const juce::Colour track{lightPaletteTable[13].argb};       // rails and empty tracks
    static inline const juce::Colour innerDisc{lightPaletteTable[14].argb};   // a handle's hole
    static inline const juce::Colour cell{lightPaletteTable[18].argb};        // grid cells
    static inline const juce::Colour cellShaded{lightPaletteTable[19].argb};  // every other grid cell
    static inline const juce::Colour darkOn{lightPaletteTable[23].argb};      // dark fill of an "on" control
    static inline const juce::Colour ring{lightPaletteTable[25].argb};        // default outline, off lamp ring
    static inline const juce::Colour darkText{lightPaletteTable[26].argb};    // default dark text
    static inline const juce::Colour amber{lightPaletteTable[27].argb};       // drum steps
};

}  // namespace lr8::gui
