/*
 * Checks two helpers of the project file steps on fixed input, without a window or a file: one
 * judges a window title, the other the first bytes of an exported MIDI file.
 */
#include "selftest/steps/project/project_file_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace lr8::gui::steps {
namespace {

TEST(ProjectFileSteps, TheTitleMustNameTheSavedProjectWithoutTheUnsavedMark) {
    EXPECT_TRUE(titleNamesTestProject("Lyrane 8 - lr8_selftest_project"));
    EXPECT_FALSE(titleNamesTestProject("Lyrane 8 - lr8_selftest_project *")) << "saved, yet shown unsaved";
    EXPECT_FALSE(titleNamesTestProject("Lyrane 8 - Untitled"));
}

TEST(ProjectFileSteps, TheMidiExportMustBeFormatOneWithSixTracks) {
    // "MThd", length 6, format, track count, division, then a track's start.
    const std::vector<unsigned char> right = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 6, 1, 0xe0, 'M'};
    struct Case {
        int byte;
        unsigned char value;
        const char* what;
    };
    // MIDI headers store numbers high byte first, so bytes 9 and 11 are the low bytes of the
    // format and the track count.
    const Case wrongs[] = {{9, 0, "format 0"}, {11, 5, "five tracks"}, {0, 'X', "no MThd"}};
    const auto check = [](const std::vector<unsigned char>& bytes) {
        return midiHeaderRight(juce::MemoryBlock(bytes.data(), bytes.size()));
    };
    EXPECT_TRUE(check(right));
    for (const Case& wrong : wrongs) {
        std::vector<unsigned char> bytes = right;
        bytes[static_cast<std::size_t>(wrong.byte)] = wrong.value;
        EXPECT_FALSE(check(bytes)) << wrong.what;
    }
    // The header takes 4 + 4 + 6 = 14 bytes, so this cut drops just the M that starts the first
    // track.
    EXPECT_FALSE(check({right.begin(), right.begin() + 14})) << "a header without a track";
}

}  // namespace
}  // namespace lr8::gui::steps
