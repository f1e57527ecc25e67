#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace lr8::gui {

// A button picture's two states: the normal picture shows the off state, the alternate
// the on or pressed state (null for pictures without one). Pictures are stored at twice
// the size at which they are drawn.
struct PicturePair {
    juce::Image normal;
    juce::Image alternate;
};

// One picture id as the table lists it: its files below resources/pictures/ and the
// pixel size both files have.
struct PictureEntry {
    int id;
    const char* normal;
    const char* alternate;  // nullptr: no alternate picture
    int width;
    int height;
};

inline constexpr int pictureCount = 28;

// The button pictures by name; each value is the picture's id in the table below.
enum class ButtonPicture : int {
    connectMidi = 1,
    clear = 2,
    filePresets = 3,
    panic = 4,
    importPresets = 5,
    exportPresets = 6,
    arp = 7,
    melody = 8,
    chord = 9,
    simple = 10,
    musical = 11,
    keep = 12,
    osc = 13,
    mutate = 14,
    reset = 15,
    undo = 16,
    advanced = 17,
    copy = 18,
    paste = 19,
    capture = 20,
    apply = 21,
    hit = 22,
    stir = 23,
    empty = 24,
    cauldronKeep = 25,
    cauldronUndo = 26,
    about = 27,
    presets = 28,
};

inline constexpr std::array<PictureEntry, pictureCount> pictureEntries{{
    {1, "connectmidiOFF.png", "connectmidiON.png", 152, 40},
    {2, "clearOFF.png", "clearON.png", 114, 40},
    {3, "FilePresets.png", nullptr, 174, 40},
    {4, "PanicOFF.png", "PanicON.png", 114, 40},
    {5, "ImportPresets.png", nullptr, 122, 40},
    {6, "ExportPresets.png", nullptr, 122, 40},
    {7, "ArpOFF.png", "ArpON.png", 130, 101},
    {8, "MelodyOFF.png", "MelodyON.png", 130, 101},
    {9, "ChordOFF.png", "ChordON.png", 130, 101},
    {10, "SimpleOFF.png", "SimpleON.png", 118, 44},
    {11, "MusicalOFF.png", "MusicalON.png", 118, 44},
    {12, "KeepOFF.png", "KeepON.png", 206, 56},
    {13, "OSCoff.png", "OSCon.png", 118, 44},
    {14, "MutateOFF.png", "MutateON.png", 114, 42},
    {15, "ResetOFF.png", "ResetON.png", 114, 40},
    {16, "Undo.png", nullptr, 120, 40},
    {17, "AdvancedOFF.png", "AdvancedON.png", 133, 44},
    {18, "Copy.png", nullptr, 90, 41},
    {19, "Paste.png", nullptr, 90, 41},
    {20, "CAPoFF.png", "CAPoN.png", 129, 52},
    {21, "Apply.png", nullptr, 122, 40},
    {22, "HIT.png", nullptr, 91, 32},
    {23, "Stir.png", nullptr, 122, 40},
    {24, "EMPTY.png", nullptr, 122, 40},
    {25, "KEEP.png", nullptr, 122, 40},
    {26, "CauldronUndo.png", nullptr, 122, 40},
    {27, "AboutOFF.png", "AboutON.png", 114, 40},
    {28, "Presets.png", nullptr, 219, 40},
}};

// The folder below resources/ that holds the pictures.
inline constexpr const char* pictureFolder = "pictures/";

// A PNG picture file decoded from the embedded resources; null when the file is missing
// or does not decode as a PNG.
juce::Image loadPicture(const char* fileName);

// The pictures of `id` (1..28), decoded once on first use and kept; an unknown id gives
// the one shared pair of null images. Message thread.
const PicturePair& pictureTable(int id);

}  // namespace lr8::gui
