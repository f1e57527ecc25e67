#pragma once

namespace lr8::files {

// A slot's voice and delay record, with the values a new slot starts with.
struct VoiceSettings {
    bool poly = true;
    bool unison = false;
    bool delay = false;
    double time = 0.404869556;
    double feedback = 0.3;
    double stereo = 0.3;
    double mix = 0.3;
    bool sync = false;
    int div = 7;
};

// A slot's CHIP MODE record.
struct ChipSettings {
    bool on = false;
    int wave = 1;
    int arp = 0;
    double speed = 0.6;
    double vibrato = 0;
    double bits = 0.33;
    double rate = 0.3;
    double steps = 0.6;
    double width = 0.6;
    double era = 0.5;
};

// A slot's reverb record.
struct ReverbSettings {
    bool on = false;
    double size = 0.6;
    double decay = 0.4;
    double mix = 0.25;
};

}  // namespace lr8::files
