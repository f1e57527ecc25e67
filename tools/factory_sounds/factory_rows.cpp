// The factory table's row names by category, in table order, and how many rows
// of each category every engine gets.
#include "tools/factory_sounds/factory_rows.h"

#include <algorithm>
#include <string_view>

namespace lr8::tools {

namespace {

// Names separated by "; ", as the sound browser lists them.
constexpr std::string_view kBassNames =
    "Amber Bassline; Amber Thump; Angry Groove; Angry Sub; Boxy Groove; Citrus Bassline; Classic "
    "Bassline; Clean Bass; Cobalt Thump; Cotton Bassline; Cotton Bottom; Cotton Groove; Dark "
    "Bass; Dark Sub; Deep Bassline; Deep Bottom; Deep Groove; Deep Low End; Deep Pluck; Dusty "
    "Bass; Dusty Low End; Fat Bassline; Fat Groove; Giant Groove; Groovy Bass; Groovy Groove; "
    "Groovy Thump; Hard Groove; Hazy Groove; Heavy Bass; Heavy Bassline; Heavy Groove; Heavy Low "
    "End; Honey Thump; House Sub; Huge Low End; Ivory Bassline; Jade Sub; Knock Bassline; Lonely "
    "Bottom; Low Bass; Low Bassline; Low Bottom; Low Groove; Low Low End; Low Sub; Low Thump; "
    "Lush Bassline; Marble Bassline; Mint Bass; Moody Bass; Moody Sub; Neon Sub; Paper Sub; "
    "Pepper Thump; Plucky Groove; Pulse Bassline; Pulse Bottom; Pulse Groove; Pulse Low End; "
    "Pulse Sub; Pulsing Bass; Pulsing Bassline; Pulsing Thump; Pure Bassline; Raw Sub; Retro "
    "Bottom; Rough Bassline; Rough Low End; Rubber Bass; Rusty Bassline; Rusty Sub; Satin Bass; "
    "Satin Bassline; Savage Thump; Saw Bass; Saw Bassline; Saw Thump; Sawtooth Bassline; Sawtooth"
    " Thump; Shadow Bottom; Silver Groove; Sour Acid; Sparkly Bass; Sparkly Groove; Square Bass; "
    "Square Bottom; Stellar Groove; Stepper Sequence; Stepping Bass; Stepping Low End; Sunny "
    "Thump; Swirling Bass; Sync Low End; Thick Bass; Urban Bass; Velvet Low End; Wide Groove; "
    "Wide Low End; Wild Low End; Wild Sub";

// The last word of a name picks the archetype in the sound design and the words before it adjust
// that, so the wording here shapes the sound. This list mixes the three envelope cases: "Bold
// Stab" ends in a struck noun and gets no sustain, "Churchy Organ" keeps its archetype's held
// shape, and "Bold Keys" is given one of three envelopes by a hash of its name. Where a literal
// breaks between two names or two words, the space must stay on one side of the break: without it
// "Bold" and " Hits" would join as "BoldHits", a different name.
constexpr std::string_view kKeysNames =
    "Airy Flute; Amber Stab; Angry Chords; Arcade Pluck; Bold Brass; Bold Chords; Bold Comp; Bold"
    " Hits; Bold Keys; Bold Pluck; Bold Reed; Bold Stab; Bold Tines; Bowed Pluck; Brass Hits; "
    "Brass Keys; Brass Stab; Brassy Brass; Brassy Keys; Brassy Pluck; Brassy Stab; Breathy Reed; "
    "Breezy Pluck; Bright Chords; Bright Comp; Bright Hits; Bright Keys; Bright Pluck; Bright "
    "Stab; Bright Tines; Buzzy Pluck; Cherry Chords; Cherry Pluck; Churchy Chords; Churchy Organ;"
    " Churchy Tines; Citrus Pluck; Clean Chords; Clean Clav; Clean Harp; Clean Keys; Clean Pluck;"
    " Clean Stab; Clean Tines; Clear Comp; Clear Hits; Clear Pluck; Clear Stab; Cobalt Stab; Cool"
    " Hits; Copper Chords; Copper Keys; Copper Stab; Cosmic Harp; Dark Comp; Dark Hits; Dark "
    "Pluck; Dark Stab; Downtown Pluck; Dusty Bells; Electric Comp; Electric Hits; Electric Keys; "
    "Electric Piano; Electric Pluck; Electric Stab; Electric Tines; Epic Tines; Fat Chords; Fizzy"
    " Comp; Frosty Harp; Frosty Keys; Funky Tines; Gentle Keys; Giant Keys; Giant Pluck; Giant "
    "Tines; Glass Hits; Glass Pluck; Golden Clav; Golden Mallets; Gritty Pluck; Gritty Stab; "
    "Groovy Tines; Hammer Keys; Hammer Piano; Hammer Stab; Harp Keys; Hazy Guitar; Heavy Chords; "
    "Hit Stab; Honey Stab; Horny Brass; Horny Hits; Horny Tines; Huge Pluck; Huge Stab; Icy Hits;"
    " Jade Hits; Jazzy Organ; Laser Keys; Lifting Keys; Liquid Keys; Low Comp; Low Keys; Low "
    "Stab; Lucky Chords; Lucky Keys; Marble Keys; Metallic Choir; Midnight Comp; Midnight Keys; "
    "Midnight Pluck; Moody Chords; Narrow Keys; Neon Comp; Neon Hits; Neon Keys; Neon Pluck; Neon"
    " Stab; Noisy Pluck; Organ Comp; Organ Hits; Organ Keys; Organ Stab; Organ Tines; Paper Comp;"
    " Pepper Keys; Phasing Brass; Piano Keys; Picked Pluck; Plucked Hits; Plucky Chords; Plucky "
    "Comp; Plucky Hits; Plucky Keys; Plucky Pluck; Plucky Stab; Plucky Tines; Pop Chords; Prism "
    "Piano; Pure Bells; Pure Keys; Pure Mallets; Pure Stab; Rainy Pluck; Raw Keys; Reedy Keys; "
    "Reedy Reed; Retro Keys; Rising Keys; Robotic Chords; Rough Keys; Rubber Chords; Rubber Comp;"
    " Rubber Keys; Rusty Tines; Satin Keys; Satin Pluck; Savage Hits; Shadow Hits; Shadow Keys; "
    "Shadow Stab; Silver Keys; Smoky Keys; Smoky Organ; Smooth Chords; Smooth Comp; Smooth Pluck;"
    " Snappy Chords; Snappy Comp; Snappy Hits; Snappy Keys; Snappy Pluck; Snappy Stab; Snappy "
    "Tines; Soft Chords; Sparkly Chords; Sparkly Comp; Sparkly Keys; Sparkly Pluck; Starry Hits; "
    "Stellar Stab; Swirling Tines; Urban Chords; Urban Piano; Vintage Keys; Wah Brass; Warehouse "
    "Pluck; Wild Hits; Wild Tines; Wired Guitar; Wired Keys; Wired Piano; Wobbly Tines; Woody "
    "Keys";

// The whole name, not just its words, is hashed to vary cutoff, release, decay, attack and metal,
// so even a small respelling changes how a row sounds. It also changes the row name, such as
// "Lead/Acid Hook", under which the measured trim and centroid are looked up; until the row is
// measured again it plays at unity and has no brightness rank. A name must appear once in its
// category, since two equal row names would share one level entry and one preset path.
constexpr std::string_view kLeadNames =
    "Acid Hook; Acid Lead; Acid Melody; Acid Riff; Acid Voice; Airborne Voice; Airy Lead; Airy "
    "Voice; Alien Arp; Alien Solo; Amber Hook; Amber Lead; Amber Line; Amber Melody; Amber Reed; "
    "Amber Riff; Amber Solo; Amber Voice; Angry Hook; Angry Lead; Angry Line; Angry Melody; Angry"
    " Solo; Angry Voice; Arpy Arp; Arpy Line; Arpy Melody; Arpy Riff; Arpy Voice; Beam Voice; Big"
    " Arp; Bold Hook; Boxy Lead; Breezy Lead; Bright Hook; Bright Lead; Bright Line; Bright "
    "Melody; Bright Riff; Bright Solo; Bright Voice; Buzzy Voice; Cherry Melody; Cherry Solo; "
    "Citrus Lead; Citrus Line; Citrus Melody; Citrus Solo; Citrus Voice; Clear Hook; Clear Lead; "
    "Clear Line; Clear Melody; Clear Riff; Clear Solo; Clear Voice; Cobalt Hook; Cobalt Line; "
    "Cobalt Riff; Cobalt Voice; Cool Hook; Cool Melody; Cool Riff; Cool Solo; Cool Voice; Copper "
    "Brass; Copper Lead; Copper Solo; Cosmic Lead; Cosmic Riff; Cosmic Voice; Cotton Lead; Cotton"
    " Line; Cotton Melody; Cotton Voice; Crimson Hook; Dark Flute; Dark Hook; Dark Lead; Dark "
    "Voice; Deep Melody; Deep Riff; Deep Solo; Deep Voice; Dubby Line; Dusty Hook; Dusty Lead; "
    "Dusty Line; Dusty Melody; Dusty Riff; Dusty Solo; Dusty Voice; Eighties Arp; Electric Lead; "
    "Electric Melody; Electric Solo; Euphoric Lead; Fat Line; Frosty Hook; Frosty Lead; Frosty "
    "Line; Frosty Melody; Frosty Solo; Funky Guitar; Funky Lead; Funky Sequence; Gentle Lead; "
    "Gentle Solo; Gentle Voice; Giant Lead; Giant Solo; Glass Hook; Glass Lead; Glass Solo; "
    "Golden Hook; Golden Lead; Golden Line; Golden Solo; Gritty Arp; Gritty Hook; Gritty Lead; "
    "Gritty Line; Gritty Melody; Gritty Riff; Gritty Solo; Gritty Voice; Groovy Hook; Groovy "
    "Lead; Groovy Line; Groovy Melody; Groovy Sequence; Groovy Solo; Hammer Line; Hard Line; Hard"
    " Voice; Hazy Solo; Heavy Hook; Heavy Lead; Heavy Line; Heavy Melody; Heavy Riff; Heavy Solo;"
    " Heavy Voice; Hollow Lead; Hollow Solo; Honey Hook; Honey Lead; Honey Melody; Honey Solo; "
    "Honey Voice; House Line; Huge Riff; Ivory Lead; Ivory Riff; Jade Melody; Jade Solo; Lazy "
    "Lead; Lifting Lead; Liquid Hook; Liquid Melody; Liquid Reed; Liquid Riff; Liquid Solo; "
    "Liquid Voice; Little Voice; Lonely Hook; Lonely Voice; Looping Hook; Looping Melody; Looping"
    " Riff; Looping Sequence; Looping Solo; Low Hook; Low Lead; Low Melody; Low Riff; Low Solo; "
    "Low Voice; Lucky Lead; Lucky Solo; Lush Hook; Lush Lead; Lush Line; Lush Melody; Lush Riff; "
    "Lush Solo; Lush Voice; Marble Line; Marble Riff; Metallic Reed; Midnight Hook; Midnight "
    "Lead; Midnight Line; Midnight Solo; Midnight Voice; Moody Hook; Moody Lead; Moody Line; "
    "Moody Riff; Moody Solo; Moody Voice; Narrow Solo; Nasal Hook; Nasal Lead; Nasal Line; Nasal "
    "Melody; Nasal Riff; Nasal Solo; Neon Brass; Neon Hook; Neon Line; Neon Melody; Neon Riff; "
    "Neon Voice; Nocturne Arp; Noisy Voice; Old School Arp; Old School Hook; Paper Lead; Pepper "
    "Hook; Pepper Lead; Pepper Line; Phasing Lead; Pixel Hook; Plucked Harp; Plucky Riff; Pulse "
    "Lead; Quick Riff; Rainy Hook; Rapid Lead; Raw Hook; Raw Lead; Raw Melody; Raw Solo; Retro "
    "Brass; Retro Lead; Retro Solo; Rezzy Line; Rezzy Riff; Rezzy Solo; Rough Hook; Rough Lead; "
    "Rough Line; Rough Melody; Rough Riff; Rough Solo; Rough Voice; Round Lead; Round Melody; "
    "Round Riff; Rubber Line; Rubber Melody; Rubber Riff; Rubber Solo; Rusty Line; Rusty Voice; "
    "Satin Lead; Satin Voice; Savage Lead; Savage Line; Savage Riff; Savage Solo; Saw Lead; Saw "
    "Voice; Shadow Hook; Shadow Lead; Shadow Line; Shadow Melody; Shadow Riff; Shadow Solo; "
    "Shadow Voice; Shiny Riff; Silly Riff; Silly Voice; Silver Lead; Sizzling Line; Sleepy "
    "Sequence; Slim Hook; Smooth Lead; Smooth Line; Smooth Riff; Smooth Strings; Soft Hook; Soft "
    "Lead; Soft Line; Soft Melody; Soft Riff; Soft Solo; Soft Voice; Soulful Solo; Soulful Voice;"
    " Sour Lead; Sour Line; Sour Voice; Sparkly Hook; Sparkly Lead; Sparkly Line; Sparkly Melody;"
    " Sparkly Riff; Sparkly Solo; Sparkly Voice; Stellar Lead; Stellar Line; Stellar Melody; "
    "Stepper Line; Stepper Voice; Stepping Arp; Stepping Hook; Stepping Melody; Stepping Riff; "
    "Stepping Solo; Stepping Voice; Sunny Hook; Sunny Melody; Swept Arp; Swooping Lead; Tearing "
    "Riff; Tearing Voice; Techno Hook; Thin Lead; Thin Riff; Thin Voice; Tiny Lead; Tough Lead; "
    "Urban Line; Velvet Riff; Wet Solo; Wide Lead; Wide Melody; Wide Riff; Wide Solo; Wild Hook; "
    "Wild Lead; Wild Line; Wild Melody; Wild Riff; Wild Solo; Wild Voice; Wired Lead; Wired Line;"
    " Wobbly Hook; Wobbly Lead; Wobbly Line; Wobbly Melody; Wobbly Solo; Woody Arp; Woody Lead; "
    "Woody Line; Woody Melody; Woody Solo";

// Names in this category skip the hashed choice of envelope and keep the archetype's own, but the
// rule for struck nouns still holds here. "Lucky Bells" therefore has its decay capped at 0.4 and
// its sustain set to zero, while "Lucky Pad" does not.
constexpr std::string_view kPadNames =
    "Amber Drift; Amber Haze; Amber Pad; Angry Air; Bold Pad; Bowed Air; Bowed Bed; Bowed Drift; "
    "Bowed Guitar; Bowed Strings; Bowed Wash; Breathy Swell; Bright Air; Bright Drift; Bright "
    "Haze; Bright Pad; Bright Swell; Bright Wash; Cherry Air; Cherry Bed; Cherry Drift; Cherry "
    "Haze; Cherry Swell; Cherry Wash; Citrus Air; Citrus Bed; Clear Bed; Clear Haze; Clear Pad; "
    "Clear Swell; Clear Wash; Cobalt Pad; Cobalt Swell; Cool Drift; Cool Swell; Cool Wash; Cosmic"
    " Drift; Crimson Bed; Crimson Swell; Cyber Pad; Dark Pad; Dusty Haze; Dusty Pad; Earthy Bed; "
    "Electric Pad; Enigma Haze; Fiery Wash; Filtered Drift; Filtered Swell; Glass Haze; Golden "
    "Air; Golden Pad; Hazy Haze; Heavy Wash; Honey Air; Honey Haze; Honey Pad; Honey Swell; Ivory"
    " Bed; Ivory Haze; Ivory Pad; Ivory Wash; Jade Bed; Layered Bed; Liquid Haze; Liquid Pad; Low"
    " Wash; Lucky Bed; Lucky Bells; Lucky Haze; Lucky Pad; Lucky Swell; Lucky Wash; Lush Pad; "
    "Marble Air; Marble Bed; Marble Wash; Mint Bed; Mint Swell; Moody Drift; Moody Pad; Moody "
    "Wash; Neon Bed; Neon Pad; Orbit Air; Paper Bed; Paper Drift; Paper Pad; Paper Swell; Pepper "
    "Pad; Pepper Wash; Retro Air; Retro Haze; Retro Swell; Rock Bed; Rock Pad; Rumbling Swell; "
    "Satin Bed; Shadow Air; Shadow Drift; Shadow Haze; Shadow Wash; Silky Drift; Silky Pad; "
    "Sinking Air; Sinking Drift; Sparkly Air; Sparkly Bed; Sparkly Drift; Sparkly Haze; Sparkly "
    "Pad; Sparkly Swell; Square Drift; Stellar Haze; Stellar Wash; Sunny Wash; Sweeping Wash; "
    "Tearing Pad; Thin Haze; Urban Haze; Wobbly Wash";

// Cuts the list at each "; " and keeps the order, which matters because engines and brightness
// ranks are matched to rows by position. A list with n separators gives n + 1 names: the bass list
// has 100 and yields 101. Nothing is trimmed, so a doubled space would stay in the name. For "Wide
// Groove; Wild Sub", 21 characters long, the first cut is at 11, the next name starts at 13 and
// ends at 21, and the start then moves to 23, which ends the loop.
std::vector<std::string> splitNames(std::string_view list) {
    std::vector<std::string> names;
    // The test admits a start equal to the size, so an empty list gives one empty name and a list
    // ending in "; " gives an empty last one. The lists above therefore put the separator only
    // between names, not after the last.
    for (std::size_t start = 0; start <= list.size();) {
        // After the last separator find returns npos, the largest size_t, and the clamp turns that
        // into the end of the list. The clamp also ends the loop: npos + 2 would wrap round to 1,
        // and the scan would start again from the second character without end.
        const std::size_t end = std::min(list.find("; ", start), list.size());
        // Building the string in place makes the owned copy that Category::rowNames holds;
        // push_back would not compile here, as a string_view does not convert to a string
        // implicitly.
        names.emplace_back(list.substr(start, end - start));
        // Two is the length of "; ", so this must change together with the separator. After the
        // last name it puts start past the size, which stops the loop.
        start = end + 2;
    }
    return names;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so the lists are split
// once and later calls return the same object. C++ guarantees that the first construction runs
// once even if threads race to it. The engine counts of a category add up to its number of rows:
// 11 + 58 + 32 = 101 for Bass and 34 + 40 + 47 = 121 for Pad. With 196 for Keys and 350 for Lead
// that makes the 768 sounds of the whole table. Adding or removing a name therefore means changing
// one of the three counts beside it too.
const std::vector<Category>& factoryCategories() {
    // Engine counts per category (bobby, millie, brown).
    static const std::vector<Category> categories = {
        {"Bass", splitNames(kBassNames), {11, 58, 32}},
        {"Keys", splitNames(kKeysNames), {67, 70, 59}},
        {"Lead", splitNames(kLeadNames), {30, 188, 132}},
        {"Pad", splitNames(kPadNames), {34, 40, 47}},
    };
    // Handing out a const reference spares callers a copy of every name, and they may keep
    // references into the table because it is not modified after it is built.
    return categories;
}

}  // namespace lr8::tools
