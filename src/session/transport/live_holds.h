#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace lr8::app {

// Who holds each live pitch down: the keyboards of the page (computer keys and
// the on-screen keys, which may hold one pitch twice: "," and "q" both play
// C2, and the mouse may hold a key a computer key holds) and the MIDI inputs.
// A pitch sounds until the last of them lets it go. The page's holds are
// counted, to a bound no player reaches; beyond it the count stays put, so
// too many presses end a note early rather than leave it sounding. A MIDI
// keyboard holds a pitch once, whatever note ons it repeats, as MIDI has it.
//
// A clear (PANIC, all notes off, the slot switch) ends every hold while the
// keys may still be down. Their key-ups come later and must send nothing: the
// pitch may by then be held by a key pressed after the clear. The page knows
// its own keys apart and drops their stale key-ups itself; the MIDI keys down
// at the clear are marked here until their key-up, or a fresh note on of the
// pitch, comes.
class LiveHolds {
public:
    enum class Source { Keyboard, Midi };
    static constexpr int kMostKeyboardHolds = 255;

    void press(Source source, int note) {
        if (!isNote(note)) return;
        if (source == Source::Midi) {
            midi_.set(index(note));
            staleMidi_.reset(index(note));
        } else if (keyboard_[index(note)] < kMostKeyboardHolds) {
            ++keyboard_[index(note)];
        }
    }

    // One hold of `note` by `source` ends; true when no hold of it is left.
    // False for the key-up of a MIDI key held down across a clear: its note
    // has ended already.
    bool release(Source source, int note) {
        if (!isNote(note)) return true;
        if (source == Source::Midi && staleMidi_.test(index(note))) {
            staleMidi_.reset(index(note));
            return false;
        }
        if (source == Source::Midi) {
            midi_.reset(index(note));
        } else if (keyboard_[index(note)] > 0) {
            --keyboard_[index(note)];
        }
        return !held(note);
    }

    bool held(int note) const { return isNote(note) && (midi_.test(index(note)) || keyboard_[index(note)] > 0); }

    // PANIC, all notes off, the slot switch: nobody holds anything.
    void clear() {
        keyboard_.fill(0);
        staleMidi_ |= midi_;
        midi_.reset();
    }

private:
    static constexpr int kNotes = 128;
    static bool isNote(int note) { return note >= 0 && note < kNotes; }
    static std::size_t index(int note) { return static_cast<std::size_t>(note); }

    std::array<std::uint8_t, kNotes> keyboard_{};
    std::bitset<kNotes> midi_;
    std::bitset<kNotes> staleMidi_;  // MIDI keys down at the last clear, not let go since
};

}  // namespace lr8::app
