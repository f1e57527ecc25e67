/*
 * Fills load, export and import results by hand and compares the texts made from them, mostly as
 * whole strings, so wording, order and line breaks are all pinned and no MIDI or project file is
 * needed.
 */
#include "gui/project/file_report_texts.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

files::LoadReport reportWithWarnings(int count) {
    files::LoadReport report;
    report.ok = true;
    // The warnings are numbered from w0, so the last line shown tells where the list was cut.
    for (int i = 0; i < count; ++i) report.addWarning("w" + std::to_string(i));
    return report;
}

TEST(FileReportTexts, ALoadReportShowsTwentyWarningsAndCountsTheRest) {
    struct Case {
        int warnings;
        int lines;
        const char* last;
    };
    // Twenty is the edge: 21 warnings give 20 lines and a count of 1, 25 give the same 21 lines
    // and a count of 5.
    const Case cases[] = {{0, 0, ""}, {20, 20, "- w19"}, {21, 21, "... and 1 more"}, {25, 21, "... and 5 more"}};
    for (const Case& c : cases) {
        juce::StringArray lines;
        lines.addLines(loadReportText(reportWithWarnings(c.warnings)).trimEnd());
        lines.removeEmptyStrings();
        EXPECT_EQ(lines.size(), c.lines) << c.warnings;
        if (c.lines > 0) {
            EXPECT_EQ(lines[lines.size() - 1], c.last) << c.warnings;
        }
    }
    files::LoadReport refused = reportWithWarnings(1);
    refused.addError("no slots");
    // The error comes first and without a dash, though it was added after the warning.
    EXPECT_EQ(loadReportText(refused), "no slots\n- w0\n");
}

TEST(FileReportTexts, BarsKeepAtMostTwoDecimalsWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {4.5, "4.5"}, {4.0, "4"}, {3.25, "3.25"}, {10.0, "10"}, {0.004, "0"}};
    for (const auto& [bars, text] : cases) EXPECT_EQ(barsText(bars), text) << bars;
}

TEST(FileReportTexts, TheExportReportListsPartsAndAutomation) {
    files::MidiExportResult result;
    result.bars = 4;
    result.seconds = 8.04;
    // The four slots come in order and the drums last, counted as hits.
    result.noteCounts = {3, 0, 1, 2, 16};
    EXPECT_EQ(
        midiExportReport("song.mid", result),
        "song.mid: 4 bars, 8.0 s\nSLOT 1: 3 notes\nSLOT 2: 0 notes\nSLOT 3: 1 notes\nSLOT 4: 2 notes\nDRUMS: 16 hits");
    result.ccEvents = 7;
    result.ccLines = {"CC 1 = Mod"};
    EXPECT_TRUE(midiExportReport("song.mid", result)
                    .endsWith("hits\n\nAutomation as MIDI CC (7 events) - give these to MIDI Learn:\nCC 1 = Mod\n"));
}

TEST(FileReportTexts, TheImportReportCountsPatternsInTheRightNumber) {
    files::MidiImportResult result;
    result.ok = true;
    result.bpm = 133;
    result.lines = {"SLOT 1: piano"};
    result.patterns = 1;
    EXPECT_EQ(midiImportReport("a.mid", result),
              "a.mid: 1 pattern, " + juce::String(133.0) + " BPM\n- SLOT 1: piano\n");
    result.patterns = 2;
    EXPECT_TRUE(midiImportReport("a.mid", result).startsWith("a.mid: 2 patterns, "));
    // The patterns and lines are still filled in, yet a failed import must show its error alone.
    result.ok = false;
    result.error = "not a MIDI file";
    EXPECT_EQ(midiImportReport("a.mid", result), "not a MIDI file");
}

}  // namespace
}  // namespace lr8::gui
