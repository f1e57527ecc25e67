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
// keys may still be down. Their key-ups come later and must send the engine
// nothing: the note has ended, and the pitch may by then be held by a key
// pressed after the clear. What recording makes of a key-up still happens
// (the step chord lets go, the live take ends) unless such a key holds the
// pitch now. The page knows its own keys apart and tells their stale key-ups
// itself; the MIDI keys down at the clear are marked here until their key-up,
// or a fresh note on of the pitch, comes.
class LiveHolds {
public:
    enum class Source { Keyboard, Midi };
    // What one key-up leaves of its pitch.
    enum class KeyUp {
        StillHeld,     // another hold keeps it: nothing ends
        LastHold,      // the note ends: its note off, and recording's part
        EndedByClear,  // a clear ended the note already: recording's part only
    };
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

    // One hold of `note` by `source` ends. The key-up of a MIDI key held down
    // across a clear ended its note at the clear.
    KeyUp release(Source source, int note) {
        if (!isNote(note)) return KeyUp::LastHold;
        if (source == Source::Midi && staleMidi_.test(index(note))) {
            staleMidi_.reset(index(note));
            return held(note) ? KeyUp::StillHeld : KeyUp::EndedByClear;
        }
        if (source == Source::Midi) {
            midi_.reset(index(note));
        } else if (keyboard_[index(note)] > 0) {
            --keyboard_[index(note)];
        }
        return held(note) ? KeyUp::StillHeld : KeyUp::LastHold;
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
