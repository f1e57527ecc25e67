#pragma once

#include <juce_core/juce_core.h>

#include "files/load_report.h"
#include "files/midi/midi_export_result.h"
#include "files/midi/midi_import_result.h"

// The texts the File menu's reports show, apart from the boxes that show
// them so they can be checked without a window.
namespace lr8::gui {

inline constexpr int kReportWarningLines = 20;

// Each error on its own line, then the first twenty warnings as "- ...",
// then "... and N more" for the rest.
juce::String loadReportText(const files::LoadReport& report);

// Bars with at most two decimals and no trailing zeros: 4.5, 4, 3.25.
juce::String barsText(double bars);

// "<file>: <bars> bars, <s> s", the notes of each slot, the drum hits and the
// automation lines.
juce::String midiExportReport(const juce::String& fileName, const files::MidiExportResult& result);

// "<file>: <n> pattern(s), <bpm> BPM" and each line as "- ..."; the error
// when the import was refused.
juce::String midiImportReport(const juce::String& fileName, const files::MidiImportResult& result);

}  // namespace lr8::gui
