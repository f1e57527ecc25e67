/*
 * Builds the report strings from the result structs of a load, a MIDI export and a MIDI import.
 * The functions keep no state and need no order of calls; the export report formats its length
 * through barsText. Text that arrives as std::string passes through utf8 before it joins the
 * juce::String.
 */
#include "gui/project/file_report_texts.h"
#include "gui/kit/utf8.h"

namespace lr8::gui {

namespace {}  // namespace

juce::String loadReportText(const files::LoadReport& report) {
    juce::String text;
    for (const std::string& error : report.errors) text << utf8(error) << "\n";
    const int warnings = static_cast<int>(report.warnings.size());
    for (int i = 0; i < std::min(warnings, kReportWarningLines); ++i)
        text << "- " << utf8(report.warnings[static_cast<std::size_t>(i)]) << "\n";
    if (warnings > kReportWarningLines) text << "... and " << (warnings - kReportWarningLines) << " more\n";
    return text;
}

juce::String barsText(double bars) {
    // Two decimals are written first, so the loop meets the point before any zero of the whole
    // part: 10 goes from "10.00" to "10." and then "10", and 4.50 stops at "4.5".
    juce::String text(bars, 2);
    while (text.endsWithChar('0')) text = text.dropLastCharacters(1);
    if (text.endsWithChar('.')) text = text.dropLastCharacters(1);
    return text;
}

juce::String midiExportReport(const juce::String& fileName, const files::MidiExportResult& result) {
    juce::String text;
    text << fileName << ": " << barsText(result.bars) << " bars, " << juce::String(result.seconds, 1) << " s\n";
    // Slots are shown from 1 but stored from 0: SLOT 4 reads noteCounts[3], and index 4 holds the
    // drum hits.
    for (int k = 1; k <= 4; ++k)
        text << "SLOT " << k << ": " << static_cast<int>(result.noteCounts[static_cast<std::size_t>(k - 1)])
             << " notes\n";
    text << "DRUMS: " << static_cast<int>(result.noteCounts[4]) << " hits";
    if (!result.ccLines.empty()) {
        text << "\n\nAutomation as MIDI CC (" << static_cast<int>(result.ccEvents)
             << " events) - give these to MIDI Learn:\n";
        for (const std::string& line : result.ccLines) text << utf8(line) << "\n";
    }
    return text;
}

juce::String midiImportReport(const juce::String& fileName, const files::MidiImportResult& result) {
    if (!result.ok) return utf8(result.error);
    juce::String text;
    text << fileName << ": " << static_cast<int>(result.patterns) << (result.patterns == 1 ? " pattern" : " patterns")
         << ", " << juce::String(result.bpm) << " BPM\n";
    for (const std::string& line : result.lines) text << "- " << utf8(line) << "\n";
    return text;
}

}  // namespace lr8::gui
