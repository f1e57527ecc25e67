/*
 * One script mixing good and malformed entries goes through readMidiScript, and the checks cover
 * which survive.
 */
#include "app/midi/midi_injection.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(MidiInjection, TheScriptReadsTimedHexBytesInTimeOrder) {
    // Three of six remain: bad has no colon, 700 no bytes, and 9G is not hex.
    const auto script = readMidiScript("1500:80 3C 00; 500:90 3c 64 ;bad;700:;800:9G 10;900:FA");
    ASSERT_EQ(script.size(), 3u);
    EXPECT_EQ(script[0].atMs, 500);
    EXPECT_EQ(script[0].bytes, (std::vector<std::uint8_t>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(script[1].atMs, 900);
    EXPECT_EQ(script[1].bytes, std::vector<std::uint8_t>{0xFA});
    EXPECT_EQ(script[2].atMs, 1500);
    EXPECT_EQ(script[2].bytes, (std::vector<std::uint8_t>{0x80, 0x3C, 0x00}));
    EXPECT_TRUE(readMidiScript("").empty());
}

}  // namespace
}  // namespace lr8::app
