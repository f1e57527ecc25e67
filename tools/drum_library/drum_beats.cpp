#include "tools/drum_library/drum_library.h"

// The built-in beats, one bar of sixteen sixteenth-note steps each:
//
//   step  1 e & a 2 e & a 3 e & a 4 e & a
//         X accent   x hit   o ghost   . rest
//
// Each beat is written the way a drummer would count it, with the rule it follows
// in the comment above it. Tempos sit where the style lives.

namespace lr8::tools {

const std::vector<Beat>& drumBeats() {
    static const std::vector<Beat> beats = {
        // ---- Boom bap: 85-95 BPM, heavy kick, cracking backbeat, swung feel -------------
        // Kick on 1, a pickup on the "a" of 2 into 3's "and"; snare 2 and 4; straight eighths.
        {"Boom bap", "Classic", 90, {
            {"BD", "X......x..X....."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // The second kick waits until the "e" of 3 and answers on the "and" of 3.
        {"Boom bap", "Lazy Kick", 86, {
            {"BD", "X........X.x...."},
            {"SD", "....X.......X..o"},
            {"CH", "x.x.x.x.x.x.x..."},
            {"OH", "..............x."}}},
        // Ghost snares around the backbeat, accented downbeat hats.
        {"Boom bap", "Dusty Ghosts", 88, {
            {"BD", "X.....x...X....."},
            {"SD", "....X..o.o..X..o"},
            {"CH", "X.x.X.x.X.x.X.x."}}},
        // Kick doubles on the "a" of 1 and 3: the part a head nods to.
        {"Boom bap", "Head Nod", 92, {
            {"BD", "X..x......X..x.."},
            {"SD", "....X.......X..."},
            {"CH", "x.xox.x.x.xox.x."}}},
        // Kicks shuffle through the "a"s; hats leave the "e"s open.
        {"Boom bap", "Kick Shuffle", 90, {
            {"BD", "X..x..x...X..x.x"},
            {"SD", "....X.......X..."},
            {"CH", "x..xx.x.x..xx.x."}}},
        // The backbeat on the rim instead of the snare.
        {"Boom bap", "Rim Bap", 88, {
            {"BD", "X......x.xX....."},
            {"RS", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // Kick doubled on 1 and 3.
        {"Boom bap", "Double Kick", 94, {
            {"BD", "XX......XX.x...."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"OH", "..............x."}}},
        // The snare drags a sixteenth behind 2 and 4.
        {"Boom bap", "Late Snare", 86, {
            {"BD", "X.....x...x.x..."},
            {"SD", ".....X.......X.."},
            {"CH", "x.x.x.x.x.x.x.x."}}},

        // ---- Trap: 130-150 BPM, half-time snare on 3, busy hats ------------------------
        // Half-time snare on 3, rolling sixteenth hats.
        {"Trap", "Basic", 140, {
            {"BD", "X.....x...x....."},
            {"SD", "........X......."},
            {"CH", "XxxxXxxxXxxxXxxx"}}},
        // Bouncing kick between the claps.
        {"Trap", "Bounce", 140, {
            {"BD", "X..x...x..x....."},
            {"SD", "........X......."},
            {"CH", "X.x.X.xxX.x.X.xx"}}},
        // Hats roll up to thirty-seconds' feel in the second half.
        {"Trap", "Roll Up", 145, {
            {"BD", "X.......x.x....."},
            {"SD", "........X......."},
            {"CH", "x.x.x.x.xxxxxxxX"}}},
        // Almost nothing: kick, snare, quarter hats.
        {"Trap", "Sparse", 135, {
            {"BD", "X.........x....."},
            {"SD", "........X......."},
            {"CH", "x...x...x...x..."}}},
        // Kick stutters in sixteenths.
        {"Trap", "Stutter Kick", 140, {
            {"BD", "X.xx......x.xx.."},
            {"SD", "........X......."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // Hats in groups of three sixteenths: a triplet pulse across the bar.
        {"Trap", "Triplet Hats", 140, {
            {"BD", "X......x..x....."},
            {"SD", "........X......."},
            {"CH", "X.xX.xX.xX.xX.xX"}}},
        // Drill: sliding kicks, snare on 3 and the "a" of 4, dotted hats.
        {"Trap", "Drill", 142, {
            {"BD", "X.....x...x..x.."},
            {"SD", "........X.....x."},
            {"CH", "x..x..x.x..x..x."}}},
        // Drill with a slid kick off 3 and a ghost before the snare.
        {"Trap", "Drill Slide", 144, {
            {"BD", "X..x......x....."},
            {"SD", "....o...X.....o."},
            {"CH", "x.x..x.x.x.x..x."}}},

        // ---- Lo-fi: 70-85 BPM, soft and lazy --------------------------------------------
        {"Lo-fi", "Chill", 78, {
            {"BD", "X.......x.x....."},
            {"SD", "....X.......X..."},
            {"CH", "x.o.x.o.x.o.x.o."}}},
        // Rim on the backbeat, the kick nods on the "a" of 3.
        {"Lo-fi", "Rim Nod", 80, {
            {"BD", "X......x..X..x.."},
            {"RS", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x..."},
            {"OH", "..............o."}}},
        // Quarter notes on the ride, barely a kick.
        {"Lo-fi", "Sleepy", 72, {
            {"BD", "X.........x....."},
            {"SD", "....X.......X..."},
            {"RD", "x...x...x...x..."}}},
        // Swung hats and ghost snares dragging behind.
        {"Lo-fi", "Swingy Ghosts", 82, {
            {"BD", "X.....x...x....."},
            {"SD", "....X..o..o.X..o"},
            {"CH", "x..xx..xx..xx..x"}}},

        // ---- House: 120-126 BPM, kick on every beat ---------------------------------------
        // Kick on every beat, clap on 2 and 4, open hat on every off-beat.
        {"House", "Four On The Floor", 124, {
            {"BD", "X...X...X...X..."},
            {"HC", "....X.......X..."},
            {"OH", "..x...x...x...x."}}},
        // Rim instead of clap, closed off-beats, a ghost before 4.
        {"House", "Deep", 122, {
            {"BD", "X...X...X...X..."},
            {"RS", "....x.......x..."},
            {"CH", "..x...x...x.o.x."}}},
        // Shuffled sixteenths under the off-beat open hat.
        {"House", "Garage Shuffle", 126, {
            {"BD", "X...X...X...X..."},
            {"SD", "....X.......X..."},
            {"CH", "x..x...x...x...x"},
            {"OH", "..x...x...x...x."}}},
        // Accented off-beats over running hats, kick pushes into the next bar.
        {"House", "Jackin", 124, {
            {"BD", "X...X...X...X..x"},
            {"SD", "......o.......o."},
            {"HC", "....X.......X..."},
            {"CH", "xxXxxxXxxxXxxxXx"}}},
        // Toms talk around the four kicks.
        {"House", "Tribal", 122, {
            {"BD", "X...X...X...X..."},
            {"LT", "...x..x....x..x."},
            {"MT", "..x.......x....."},
            {"RS", "x..x..x...x..x.."}}},
        // Sixteenth hats opening on every off-beat, snare on 2 and 4.
        {"House", "Disco", 120, {
            {"BD", "X...X...X...X..."},
            {"SD", "....X.......X..."},
            {"CH", "xx.xxx.xxx.xxx.x"},
            {"OH", "..x...x...x...x."}}},
        // Syncopated hats and rims skip over the four.
        {"House", "Skippy", 125, {
            {"BD", "X...X...X...X..."},
            {"RS", "...x.......x..x."},
            {"HC", "....X.......X..."},
            {"CH", "x..xx.x.x..xx.x."}}},
        // Extra bass kicks on the "a" before 2 and 4.
        {"House", "Bass Break", 124, {
            {"BD", "X..xX...X..xX..."},
            {"HC", "....X.......X..."},
            {"OH", "..x...x...x...x."}}},

        // ---- Techno: 125-135 BPM, relentless four ---------------------------------------
        {"Techno", "Drive", 130, {
            {"BD", "X...X...X...X..."},
            {"HC", "....X.......X..."},
            {"CH", "xxXxxxXxxxXxxxXx"}}},
        // Rolling sixteenths with open off-beats and a rim on the "a".
        {"Techno", "Rolling", 132, {
            {"BD", "X...X...X...X..."},
            {"RS", "...x.......x...."},
            {"CH", "xx.xxx.xxx.xxx.x"},
            {"OH", "..x...x...x...x."}}},
        // Kick and a few rim ticks.
        {"Techno", "Minimal Tick", 128, {
            {"BD", "X...X...X...X..."},
            {"RS", "..x..x....x..x.."}}},
        // Doubled kicks, hammering hats, a crash to start.
        {"Techno", "Industrial", 135, {
            {"BD", "X..xX...X..xX.x."},
            {"SD", "....X.......X..."},
            {"CH", "xxxxxxxxxxxxxxxx"},
            {"CY", "X..............."}}},
        // The four broken up: kick on 1, the "a" of 2 and 3.
        {"Techno", "Broken", 130, {
            {"BD", "X......X..X....."},
            {"SD", "....X.......X..."},
            {"CH", "x.xx.xx.x.xx.xx."}}},
        // Clap on 2 and 4, hats around the open off-beats.
        {"Techno", "Acid Groove", 128, {
            {"BD", "X...X...X...X..."},
            {"HC", "....X.......X..."},
            {"CH", "x...x.x.x...x.x."},
            {"OH", "..x.......x....."}}},
        // Eighths on the ride, a rim on the "and" of 2 and 4.
        {"Techno", "Hypnotic", 127, {
            {"BD", "X...X...X...X..."},
            {"RS", "......x.......x."},
            {"RD", "x.x.x.x.x.x.x.x."}}},
        // The kick on every off-beat, the hats on the beats.
        {"Techno", "Off-Kick", 130, {
            {"BD", "..X...X...X...X."},
            {"HC", "....X.......X..."},
            {"CH", "x...x...x...x..."}}},

        // ---- Drum & Bass: 170-175 BPM ------------------------------------------------------
        // Kick on 1 and the "and" of 3, snare on 2 and 4.
        {"Drum & Bass", "Two-Step", 174, {
            {"BD", "X.........X....."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // The classic break: doubled kicks, ghost snares, ride.
        {"Drum & Bass", "Amen Style", 172, {
            {"BD", "X.X.......XX...."},
            {"SD", "....X..o.o..X..o"},
            {"RD", "x.x.x.x.x.x.x.x."}}},
        // Two-step with ghosts and a shaker of hats.
        {"Drum & Bass", "Roller", 174, {
            {"BD", "X.........X....."},
            {"SD", "....X..o....X.o."},
            {"CH", "x.xxx.xxx.xxx.xx"}}},
        // Snare on 3 only: half-time over the fast hats.
        {"Drum & Bass", "Halftime", 172, {
            {"BD", "X.........x....."},
            {"SD", "........X......."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"OH", "..............x."}}},
        // Soft hats and a breath of open hat before the bar ends.
        {"Drum & Bass", "Liquid", 174, {
            {"BD", "X.........X....."},
            {"SD", "....X.......X..."},
            {"RS", "..x.......x....."},
            {"CH", "x.xox.x.x.xox..."},
            {"OH", "..............x."}}},
        // Chopped break: snares jump around the bar.
        {"Drum & Bass", "Jungle Chop", 170, {
            {"BD", "X.x.......x..x.."},
            {"SD", "....X.oX.o..X.o."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"OH", "......x........."}}},
        // Kick on 1 and 3, straight and stepping.
        {"Drum & Bass", "Stepper", 175, {
            {"BD", "X.......X......."},
            {"SD", "....X.......X..."},
            {"RS", "......x.......x."},
            {"CH", "x.xxx.xxx.xxx.xx"}}},

        // ---- Dubstep: 140 BPM, half-time -----------------------------------------------
        // The snare on 3 and nowhere else.
        {"Dubstep", "Half-Time", 140, {
            {"BD", "X.........X....."},
            {"SD", "........X......."},
            {"CH", "x.x.x...x.x.x..."},
            {"OH", "......x.......x."}}},
        // Kicks and hats off the grid's expected places.
        {"Dubstep", "Wonky", 140, {
            {"BD", "X..x......x..x.."},
            {"SD", "........X.....o."},
            {"CH", "x..x.x..x..x.x.."}}},
        // Toms ride between kick and snare.
        {"Dubstep", "Tom Rider", 140, {
            {"BD", "X.........x....."},
            {"SD", "........X......."},
            {"LT", "......x......x.."},
            {"MT", "...x.......x...."},
            {"HT", "..............x."},
            {"CH", "x...x...x...x..."}}},

        // ---- UK garage: 130-134 BPM, shuffled two-step kicks ---------------------------
        // Kick skips beat 3 and lands on its "and" and "a"-side.
        {"UK garage", "2-Step", 132, {
            {"BD", "X.........x..x.."},
            {"SD", "....X.......X..."},
            {"CH", "..x..xx...x..xx."}}},
        // Rim ticks and a late kick skip across the backbeat.
        {"UK garage", "Skippy Step", 133, {
            {"BD", "X......x...x..x."},
            {"SD", "....X.......X..."},
            {"RS", "...x....o..x...."},
            {"OH", "..x...x...x...x."}}},
        // Four on the floor with garage hats.
        {"UK garage", "Speed Garage", 130, {
            {"BD", "X...X...X...X..."},
            {"SD", "....X.......X..."},
            {"CH", "x..xx..xx..xx..x"},
            {"OH", "..x...x...x...x."}}},
        // The backbeat on the rim with a ghost, shuffled hats.
        {"UK garage", "Shuffled Rim", 132, {
            {"BD", "X.........x..x.."},
            {"RS", "....X..o....X..."},
            {"CH", "x.xx..x.x.xx..x."}}},

        // ---- Breakbeat ---------------------------------------------------------------------
        {"Breakbeat", "Funk Break", 100, {
            {"BD", "X.X.......X....."},
            {"SD", "....X..o.o..X..o"},
            {"CH", "x.x.x.x.x.x.x..."},
            {"OH", "..............x."}}},
        // Big and loud: a crash opens the bar, the kick doubles on 3.
        {"Breakbeat", "Big Beat", 110, {
            {"BD", "X.......X.X....."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"CY", "X..............."}}},
        {"Breakbeat", "Chopped", 105, {
            {"BD", "X..x..X...x...x."},
            {"SD", "....X..X.o..X..."},
            {"CH", "x.x..x.x.x..x.x."}}},
        {"Breakbeat", "Nu Skool", 130, {
            {"BD", "X......x..X....."},
            {"SD", "....X.......X..."},
            {"CH", "x.xxx.xxx.xxx.xx"},
            {"OH", "......x........."}}},

        // ---- Electro -------------------------------------------------------------------------
        {"Electro", "Planet Box", 128, {
            {"BD", "X.....X...X....."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        {"Electro", "Miami", 125, {
            {"BD", "X.....x.X.....x."},
            {"HC", "....X.......X..."},
            {"CH", "xxxxxxxxxxxxxxxx"}}},
        {"Electro", "Robot Funk", 118, {
            {"BD", "X..x..x...x....."},
            {"SD", "....X.......X..."},
            {"RS", "..x.....x.x....."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // The clap runs on through the end of the bar.
        {"Electro", "Clap Run", 126, {
            {"BD", "X.....x...X....."},
            {"HC", "....X.......XxXx"},
            {"CH", "x.x.x.x.x.x.x.x."}}},

        // ---- Funk: 95-110 BPM -------------------------------------------------------------
        {"Funk", "Tight", 100, {
            {"BD", "X.X.....X.X....."},
            {"SD", "....X.......X..."},
            {"CH", "XxxxXxxxXxxxXxxx"}}},
        {"Funk", "Syncopated", 102, {
            {"BD", "X..x..x...X..x.."},
            {"SD", "....X..o.o..X..."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"OH", "...............x"}}},
        // Ghost notes between every backbeat.
        {"Funk", "Ghost Party", 98, {
            {"BD", "X.....X...x....."},
            {"SD", ".o..X.o.oo..X.oo"},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // Swung sixteenths, clap stacked on the snare.
        {"Funk", "New Jack", 104, {
            {"BD", "X......x.xX....."},
            {"SD", "....X.......X..."},
            {"HC", "....X.......X..x"},
            {"CH", "x.xxx.xxx.xxx.xx"}}},

        // ---- Rock & pop ----------------------------------------------------------------------
        {"Rock & pop", "Straight", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"CY", "X..............."}}},
        // Snare on all four beats, 2 and 4 leaning harder.
        {"Rock & pop", "Four Snare", 124, {
            {"BD", "X..x..x.X..x...."},
            {"SD", "x...X...x...X..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        {"Rock & pop", "Driving", 140, {
            {"BD", "X.X...X.X.X...X."},
            {"SD", "....X.......X..."},
            {"RD", "X.x.X.x.X.x.X.x."}}},
        // Tambourine claps on every beat over a light kick.
        {"Rock & pop", "Motown", 112, {
            {"BD", "X..x....X..x...."},
            {"SD", "....X.......X..."},
            {"HC", "x...x...x...x..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // Snare on 3: the song's groove at half speed.
        {"Rock & pop", "Half Feel", 90, {
            {"BD", "X.........X....."},
            {"SD", "........X......."},
            {"RD", "x.x.x.x.x.x.x.x."}}},

        // ---- Reggaeton: 90-100 BPM, the dembow figure ----------------------------------------
        // Kick on every beat, snare on the "a" of 1 and the "and" of 2 (and again).
        {"Reggaeton", "Dembow", 95, {
            {"BD", "X...X...X...X..."},
            {"SD", "...X..X....X..X."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        {"Reggaeton", "Perreo", 96, {
            {"BD", "X...X...X...X..."},
            {"RS", "..x.......x....."},
            {"HC", "...X..X....X..X."},
            {"CH", "x.xxx.xxx.xxx.xx"}}},
        // The dembow pushed up to moombahton's tempo, open hats on the "and".
        {"Reggaeton", "Moombah", 108, {
            {"BD", "X...X...X...X..."},
            {"SD", "...X..X....X..X."},
            {"CH", "x...x.x.x...x.x."},
            {"OH", "..x.......x....."}}},

        // ---- Afro ------------------------------------------------------------------------------
        // Three-three-two kick, clave on the rim.
        {"Afro", "Afrobeats", 104, {
            {"BD", "X.....x.X.....x."},
            {"RS", "..x..x....x..x.."},
            {"CH", "x.xxx.xxx.xxx.xx"}}},
        {"Afro", "Amapiano", 112, {
            {"BD", "X...X...X...X..."},
            {"LT", "......x..x....x."},
            {"RS", "...x..x....x..x."},
            {"HC", "........X......."},
            {"OH", "..x...x...x...x."}}},
        {"Afro", "Afro House", 122, {
            {"BD", "X...X...X...X..."},
            {"LT", "..x.....x..x...."},
            {"RS", "...x..x....x...."},
            {"HC", "....X.......X..."},
            {"CH", "x.xx.xx.x.xx.xx."}}},
        // The bell line on the rim over a two-beat kick.
        {"Afro", "Highlife", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X.......X..."},
            {"RS", "x.x..x.x.x.x..x."},
            {"CH", "..x...x...x...x."}}},

        // ---- Dancehall: 90-100 BPM -----------------------------------------------------------
        // Nothing on 1: kick and rim drop together on 3.
        {"Dancehall", "One Drop", 90, {
            {"BD", "........X......."},
            {"RS", "........X......."},
            {"CH", "..x...x...x...x."}}},
        {"Dancehall", "Riddim", 96, {
            {"BD", "X.....X.X.....X."},
            {"SD", "....X.......X..."},
            {"RS", "...x..x....x..x."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // Kick on every beat, rim on 3.
        {"Dancehall", "Steppers", 94, {
            {"BD", "X...X...X...X..."},
            {"RS", "........X......."},
            {"OH", "..x...x...x...x."}}},

        // ---- Latin -----------------------------------------------------------------------------
        // Bossa clave on the rim, the surdo-like kick on each half.
        {"Latin", "Bossa", 132, {
            {"BD", "X..xX..xX..xX..x"},
            {"RS", "X..X..X...X..X.."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        // Surdo accent on 2 and 4, a busy ganza.
        {"Latin", "Samba", 100, {
            {"BD", "o..xX..xo..xX..x"},
            {"RS", "x.x..x.x.x..x.x."},
            {"CH", "xxXxxxXxxxXxxxXx"}}},
        // The 3-2 son clave on the rim, a tumbao on the low tom.
        {"Latin", "Son Clave", 100, {
            {"BD", "X..x....X..x...."},
            {"LT", "......x.......x."},
            {"RS", "X..X..X...X.X..."}}},

        // ---- Synthwave -----------------------------------------------------------------------
        // A big gated snare on 2 and 4 with a clap behind it.
        {"Synthwave", "Gated", 110, {
            {"BD", "X.......X......."},
            {"SD", "....X.......X..."},
            {"HC", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        {"Synthwave", "Drive", 118, {
            {"BD", "X...X...X...X..."},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x..."},
            {"OH", "..............x."}}},
        // Toms run down through the second half.
        {"Synthwave", "Tom Run", 112, {
            {"BD", "X.......X......."},
            {"SD", "....X..........."},
            {"LT", "............xxX."},
            {"MT", "..........xx...."},
            {"HT", "........xx......"},
            {"CH", "x.x.x.x........."}}},

        // ---- Fills: toms --------------------------------------------------------------------
        // High, mid, low: each tom finishes before the next one starts.
        {"Fills · Toms", "Tom Cascade", 120, {
            {"BD", "X...........X..."},
            {"LT", "........X.xx...."},
            {"MT", "....X.xx........"},
            {"HT", "X.xx............"},
            {"CY", "............X..."}}},
        {"Fills · Toms", "Toms Down", 118, {
            {"BD", "X.......X......."},
            {"SD", "....X..........."},
            {"LT", "........X.x.X.x."},
            {"MT", "....X.x........."},
            {"HT", "X.x............."}}},
        {"Fills · Toms", "Toms Up", 118, {
            {"BD", "X..............."},
            {"SD", "....x..........."},
            {"LT", "X.x............."},
            {"MT", "....X.x........."},
            {"HT", "........X.x.X.x."}}},
        // A groove, then the toms take the last beat.
        {"Fills · Toms", "Last Beat Toms", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X..........."},
            {"LT", "..............xX"},
            {"MT", ".............x.."},
            {"HT", "............x..."},
            {"CH", "x.x.x.x.x.x....."}}},
        // Sixteenths on the floor tom, swelling to the end.
        {"Fills · Toms", "Floor Rumble", 110, {
            {"BD", "X.......X......."},
            {"LT", "xoxoxoxoxoxoxoxX"}}},
        {"Fills · Toms", "Tom Syncopation", 115, {
            {"BD", "X.......X......."},
            {"SD", "....X.......X..."},
            {"LT", ".........x...x.x"},
            {"MT", ".....x....x....."},
            {"HT", "..x....x........"}}},
        // High, mid, low in threes, round and round.
        {"Fills · Toms", "Tom Triplets", 120, {
            {"BD", "X..............x"},
            {"LT", "..x..x..x..x..x."},
            {"MT", ".x..x..x..x..x.."},
            {"HT", "X..x..x..x..x..."}}},
        // Kick and floor tom alternate, never together.
        {"Fills · Toms", "Kick And Floor", 112, {
            {"BD", "X.x.x.x.X.x.x.x."},
            {"LT", ".x.x.x.x.x.x.x.X"}}},
        // The high tom stutters through the second half.
        {"Fills · Toms", "Hi Tom Stutter", 125, {
            {"BD", "X.......X......."},
            {"SD", "....X..........."},
            {"HT", "........xx.xxxX."}}},
        // Snare, high, mid, low: once round the kit.
        {"Fills · Toms", "Round The Kit", 120, {
            {"BD", "X..............."},
            {"SD", "X.x............."},
            {"LT", "............x.x."},
            {"MT", "........x.x....."},
            {"HT", "....x.x........."}}},

        // ---- Fills: snare ------------------------------------------------------------------
        // Sparse and soft at first, then denser and louder to the end.
        {"Fills · Snare", "Snare Build", 115, {
            {"BD", "X..............."},
            {"SD", "o.o...o.x.x.xxXX"}}},
        {"Fills · Snare", "Roll 8ths", 120, {
            {"BD", "X.......X......."},
            {"SD", "x.x.x.x.x.x.x.X."}}},
        {"Fills · Snare", "Roll 16ths", 120, {
            {"BD", "X..............."},
            {"SD", "xxxxxxxxxxxxxxxX"}}},
        // A groove for half a bar, a sixteenth roll for the other half.
        {"Fills · Snare", "Half Bar Roll", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X...xxxxxxxX"},
            {"CH", "x.x.x.x........."}}},
        {"Fills · Snare", "Ghost Flurry", 100, {
            {"BD", "X.......X......."},
            {"SD", "....X.oooo.oX.oo"}}},
        // A ghost just before each accent, the nearest a grid gets to a flam.
        {"Fills · Snare", "Flams", 110, {
            {"BD", "X.......X......."},
            {"SD", "...oX..oX..oX.oX"}}},
        {"Fills · Snare", "Syncopated Snare", 110, {
            {"BD", "X.......X......."},
            {"SD", "...x..x...x..x.X"}}},
        {"Fills · Snare", "Snare And Clap", 112, {
            {"BD", "X.....x.X......."},
            {"SD", "....X.......X.xX"},
            {"HC", "....X.......X.x."}}},
        // The rim runs from eighths into sixteenths.
        {"Fills · Snare", "Rim Run", 115, {
            {"BD", "X.......X......."},
            {"RS", "..x.x.x.xxxxxxxX"}}},
        // A groove, then the snare takes the whole last beat.
        {"Fills · Snare", "Last Beat Snare", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X.......xxxX"},
            {"CH", "x.x.x.x.x.x....."}}},

        // ---- Fills: builds -----------------------------------------------------------------
        {"Fills · Builds", "Kick Build", 126, {
            {"BD", "X.......X.x.xxxX"},
            {"HC", "....X.......X..."}}},
        {"Fills · Builds", "Clap Stack", 124, {
            {"BD", "X...X...X...X..."},
            {"HC", "....x...x.x.xxxX"}}},
        // Quarters, then eighths, then sixteenths.
        {"Fills · Builds", "Snare 4-8-16", 128, {
            {"BD", "X...X...X...X..."},
            {"SD", "x...x...x.x.xxxX"}}},
        {"Fills · Builds", "Kick Roll", 130, {
            {"BD", "X...X...xxxxxxxX"},
            {"SD", "....X.......X..."}}},
        {"Fills · Builds", "Hat Build", 126, {
            {"BD", "X...X...X...X..."},
            {"SD", "....X.......X..."},
            {"CH", "x...x.x.x.xxxxxX"}}},
        // The snare on every off-beat: the groove at twice the speed.
        {"Fills · Builds", "Double Time", 130, {
            {"BD", "X...X...X...X..."},
            {"SD", "..X...X...X...X."},
            {"CH", "x.x.x.x.x.x.x.x."}}},
        {"Fills · Builds", "Crash In", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X.......X..."},
            {"CH", "..x.x.x.x.x.x.x."},
            {"CY", "X..............."}}},
        {"Fills · Builds", "Clap Riser", 124, {
            {"BD", "X...X...X...X..."},
            {"HC", "o...o...x.x.xxXX"}}},
        // The groove stops dead, then a lone snare picks the next bar up.
        {"Fills · Builds", "Tension Gap", 126, {
            {"BD", "X...X...X......."},
            {"SD", "....X..........X"},
            {"CH", "x.x.x.x.x......."}}},
        // Low, mid, high, faster and louder as it climbs.
        {"Fills · Builds", "Tom Riser", 122, {
            {"BD", "X...X...X...X..."},
            {"LT", "xxxx............"},
            {"MT", "....xxxx........"},
            {"HT", "........xxxxxxxX"}}},

        // ---- Fills: breaks and stops ----------------------------------------------------
        // The groove thins out to kick and snare.
        {"Fills · Breaks & stops", "Break Down", 100, {
            {"BD", "X.........X....."},
            {"SD", "........X......."},
            {"CH", "x.x.x.x........."}}},
        // One hit on 1, then the bar stays silent.
        {"Fills · Breaks & stops", "Stop Hit", 120, {
            {"BD", "X..............."},
            {"SD", "X..............."},
            {"CY", "X..............."}}},
        // Three beats of groove, beat 4 left empty.
        {"Fills · Breaks & stops", "Silent Beat 4", 120, {
            {"BD", "X.......X......."},
            {"SD", "....X..........."},
            {"CH", "x.x.x.x.x.x....."}}},
        {"Fills · Breaks & stops", "Stab And Stop", 120, {
            {"BD", "X..X..X........."},
            {"HC", "X..X..X........."},
            {"CY", "......X........."}}},
        {"Fills · Breaks & stops", "Kick Only", 120, {
            {"BD", "X..xX...X..xX.x."}}},
        // Crash on 1 and 3, the hat closing each one off.
        {"Fills · Breaks & stops", "Cymbal Choke", 120, {
            {"BD", "X.......X......."},
            {"CH", "..x.......x....."},
            {"CY", "X.......X......."}}},
        // Silence, then a snare pickup into the next bar.
        {"Fills · Breaks & stops", "Pickup", 120, {
            {"BD", "X..............."},
            {"SD", "..........o.xxxX"}}},
        // The crash lands on the last sixteenth, ahead of the bar.
        {"Fills · Breaks & stops", "Pushed Crash", 124, {
            {"BD", "X.......X......X"},
            {"SD", "....X.......X..."},
            {"CH", "x.x.x.x.x.x.x.x."},
            {"CY", "...............X"}}},
        // Groove to the hit on 3, then nothing.
        {"Fills · Breaks & stops", "Half Stop", 120, {
            {"BD", "X.....x.X......."},
            {"SD", "....X...X......."},
            {"CH", "x.x.x.x........."},
            {"CY", "........X......."}}},
        // Everyone on the four beats together.
        {"Fills · Breaks & stops", "Hits On 4", 120, {
            {"BD", "X...X...X...X..."},
            {"HC", "X...X...X...X..."},
            {"OH", "X...X...X...X..."}}},

        // ---- Fills: genre ------------------------------------------------------------------
        {"Fills · Genre", "Trap Roll", 140, {
            {"BD", "X.........x....."},
            {"SD", "........X...oxxX"},
            {"CH", "x.x.xxx.x.xxxxxx"}}},
        {"Fills · Genre", "DnB Snare Chop", 174, {
            {"BD", "X.........X....."},
            {"SD", "....X..xX.xxX.XX"}}},
        {"Fills · Genre", "Jungle Edit", 170, {
            {"BD", "X.x.......X....."},
            {"SD", "....X.xo.xX.xXxX"}}},
        {"Fills · Genre", "House Clap", 124, {
            {"BD", "X...X...X...X..."},
            {"HC", "....X.......XxXX"},
            {"OH", "..x...x...x...x."}}},
        {"Fills · Genre", "Techno Toms", 130, {
            {"BD", "X...X...X...X..."},
            {"LT", "..x.......x....."},
            {"MT", "......x.......x."},
            {"HT", "...x...x...x...x"}}},
        {"Fills · Genre", "Hip-hop Chop", 90, {
            {"BD", "X..x..x...X....."},
            {"SD", "....X...X.x.X.xX"},
            {"CH", "x.x.x.x........."}}},
        // Conversation between the three toms over the kick.
        {"Fills · Genre", "Afro Tom Talk", 110, {
            {"BD", "X.......X......."},
            {"LT", "..x..x....x..x.."},
            {"MT", "...x.......x...."},
            {"HT", "x......x.x......"},
            {"RS", "x...x..x..x...x."}}},
        // The dembow with a snare roll into the next bar.
        {"Fills · Genre", "Dembow Roll", 96, {
            {"BD", "X...X...X...X..."},
            {"SD", "...X..X....XxxXx"}}},
        {"Fills · Genre", "Garage Skip", 132, {
            {"BD", "X......x.x......"},
            {"SD", "....X.......X..x"},
            {"RS", "...x.......x...."},
            {"CH", "..x..xx...x..x.x"}}},
        // The funk groove stops on the "and" of 3.
        {"Fills · Genre", "Funk Stop", 100, {
            {"BD", "X.X.......X....."},
            {"SD", "....X..o..X....."},
            {"CH", "x.x.x.x.x.X....."}}},
        // The surdos answer each other: low on 2 and 4, the middle one on 1 and 3.
        {"Fills · Genre", "Samba Surdo", 100, {
            {"BD", "o...X...o...X..."},
            {"LT", "....X.......X..x"},
            {"MT", "X.......X......."},
            {"CH", "xxXxxxXxxxXxxxXx"}}},
        {"Fills · Genre", "Synthwave Toms", 112, {
            {"BD", "X.......X......."},
            {"SD", "....X..........."},
            {"LT", "..............XX"},
            {"MT", "...........XxX.."},
            {"HT", "........XxX....."}}},
        // The drop: a crash with the kick, the half-time snare.
        {"Fills · Genre", "Dubstep Drop", 140, {
            {"BD", "X.........x....."},
            {"SD", "........X......."},
            {"CY", "X..............."}}},
    };
    return beats;
}

}  // namespace lr8::tools
